#pragma once

#include <memory>

#include "engine/DrawnObject2D.h"

namespace eng {

// A sprite. Without a texture it is a rectangle of its source rectangle's size in its colour.
class TextureObject2D : public DrawnObject2D {
public:
    TextureObject2D();

    core::TextureObject2D* GetCoreTextureObject() const { return core_; }

    const std::shared_ptr<core::Texture2D>& GetTexture() const { return texture_; }
    // Empty clears the texture; the object holds the one it shows.
    void SetTexture(std::shared_ptr<core::Texture2D> texture);
    void SetSrc(float x, float y, float width, float height) { core_->SetSrc({x, y, width, height}); }
    void SetTurnLR(bool mirrored) { core_->SetTurnLR(mirrored); }

private:
    explicit TextureObject2D(const std::shared_ptr<core::TextureObject2D>& coreObject);

    core::TextureObject2D* core_;
    std::shared_ptr<core::Texture2D> texture_;
};

}  // namespace eng
