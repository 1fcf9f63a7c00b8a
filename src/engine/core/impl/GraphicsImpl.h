#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Graphics.h"
#include "engine/core/impl/EffectImpl.h"
#include "engine/core/impl/FontData.h"
#include "engine/core/impl/ImagePackageImpl.h"
#include "engine/core/impl/MaterialState.h"
#include "engine/core/impl/PackageFileSystem.h"
#include "engine/core/impl/TextureData.h"

namespace eng::core {

// Loads drawing resources from the file system and caches them by path (a failed load is cached
// too, so a missing file is reported once).
class GraphicsImpl : public Graphics {
public:
    explicit GraphicsImpl(PackageFileSystem& files) : files_(files) {}

    // Compiles shaders as they are made (set while an OpenGL renderer exists); false: not compiled.
    void SetShaderCompiler(std::function<bool(ShaderData&)> compiler) { compiler_ = std::move(compiler); }
    // Uploads textures ahead of their first draw (set while an OpenGL renderer exists).
    void SetTexturePreparer(std::function<void(TextureData&)> preparer) { preparer_ = std::move(preparer); }
    void ClearCaches();
    // Drops what only the caches hold.
    void DropUnused();
    // Between frames: drops the fonts' glyph pages when there are too many.
    void TrimFontCaches();

    Texture2D* CreateTexture2D(const std::u16string& path) override;
    Texture2D* CreateTexture2DAsRawData(const std::u16string& path) override;
    Texture2D* CreateEmptyTexture2D(int32_t width, int32_t height, TextureFormat format) override;
    Font* CreateFont(const std::u16string& path) override;
    ImagePackage* CreateImagePackage(const std::u16string& path) override;
    Effect* CreateEffect(const std::u16string& path) override;
    Shader2D* CreateShader2D(const std::u16string& source) override;
    Material2D* CreateMaterial2D(Shader2D* shader) override;
    void PrepareTexture2D(Texture2D* texture) override;
    GraphicsDeviceType GetGraphicsDeviceType() const override { return GraphicsDeviceType::OpenGL; }

    std::shared_ptr<TextureData> LoadTextureData(const std::u16string& path);

private:
    template <typename Data, typename Load>
    std::shared_ptr<Data> Cached(std::unordered_map<std::string, std::shared_ptr<Data>>& cache,
                                 const std::u16string& path, Load&& load);

    // The parsed file; nullopt (with a message) when it is missing or malformed.
    template <typename Description>
    std::optional<Description> ReadDescription(const std::u16string& path, const char* what);

    std::shared_ptr<FontData> LoadFont(const std::u16string& path);
    std::shared_ptr<const std::vector<uint8_t>> TrueTypeFile(const std::u16string& path);
    std::shared_ptr<const ImagePackageData> LoadImagePackage(const std::u16string& path);
    std::shared_ptr<const EffectData> LoadEffect(const std::u16string& path);

    PackageFileSystem& files_;
    std::function<bool(ShaderData&)> compiler_;
    std::function<void(TextureData&)> preparer_;
    std::unordered_map<std::string, std::shared_ptr<TextureData>> textures_;
    std::unordered_map<std::string, std::shared_ptr<FontData>> fonts_;
    std::shared_ptr<GlyphPages> glyphPages_ = std::make_shared<GlyphPages>();
    std::unordered_map<std::string, std::weak_ptr<const std::vector<uint8_t>>> trueTypes_;
    std::unordered_map<std::string, std::shared_ptr<const ImagePackageData>> packages_;
    std::unordered_map<std::string, std::shared_ptr<const EffectData>> effects_;
};

}  // namespace eng::core
