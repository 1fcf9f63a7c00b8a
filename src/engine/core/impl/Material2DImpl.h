/*
 * Lets draws hold a material's inputs without copying them each time. Snapshot shares the state as
 * const, and the setters change it only through Writable, so a held snapshot stays as it was.
 */
#pragma once

#include <memory>

#include "engine/core/Graphics.h"
#include "engine/core/impl/Counted.h"
#include "engine/core/impl/MaterialState.h"

namespace eng::core {

class Shader2DImpl : public Counted<Shader2D> {
public:
    explicit Shader2DImpl(std::shared_ptr<ShaderData> data) : data_(std::move(data)) {}
    const std::shared_ptr<ShaderData>& Data() const { return data_; }

private:
    // Shared with the material states, so it can outlive this object.
    std::shared_ptr<ShaderData> data_;
};

class Material2DImpl : public Counted<Material2D> {
public:
    explicit Material2DImpl(Shader2DImpl* shader);
    ~Material2DImpl() override;

    void SetTexture2D(const std::u16string& name, Texture2D* texture) override;
    void SetTextureFilterType(const std::u16string& name, TextureFilterType filter) override;
    void SetTextureWrapType(const std::u16string& name, TextureWrapType wrap) override;
    void SetVector2DF(const std::u16string& name, Vector2DF value) override;
    Shader2D* GetShader2D() override { return shader_; }

    // The inputs as they are now, for a draw.
    std::shared_ptr<const MaterialState> Snapshot() const { return state_; }

private:
    // A draw may still hold the current state: change a copy.
    MaterialState& Writable();

    // Must not be null: the constructor adds a reference and reads its data, and the destructor
    // releases it.
    Shader2DImpl* shader_;
    std::shared_ptr<MaterialState> state_;
};

}  // namespace eng::core
