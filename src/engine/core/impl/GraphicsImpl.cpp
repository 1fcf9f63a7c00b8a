/*
 * Turns paths into textures, fonts, image packages and effects, and source text into shaders. For
 * files, a Create method asks a Load method for shared data, which Cached keeps under the path's
 * key, and wraps it in a new object, or returns null when the load failed. DropUnused and
 * TrimFontCaches give memory back later, the first by checking who still shares an entry, the
 * second by emptying the glyph pages that the fonts have in common.
 */
#include "engine/core/impl/GraphicsImpl.h"

#include <cstdio>

#include "engine/core/impl/FontImpl.h"
#include "engine/core/impl/Material2DImpl.h"
#include "engine/core/impl/PackagePath.h"
#include "engine/core/impl/Texture2DImpl.h"
#include "engine/core/impl/Utf.h"

namespace eng::core {

namespace {

constexpr int32_t kMaxEmptyTextureSide = 8192;

// The package key when PackagePathKey gives one, otherwise the path's own UTF-8 text, so that such
// a path can still be cached.
std::string CacheKey(const std::u16string& path)
{
    const std::string utf8 = ToUtf8(path);
    return PackagePathKey(utf8).value_or(utf8);
}

}  // namespace

// A file that reads but does not parse is named on stderr, with `what` as the expected kind; a
// failed read just returns nullopt here.
template <typename Description>
std::optional<Description> GraphicsImpl::ReadDescription(const std::u16string& path, const char* what)
{
    auto bytes = files_.ReadAll(path);
    if (!bytes) {
        return std::nullopt;
    }
    auto description = Description::Read(*bytes);
    if (!description) {
        std::fprintf(stderr, "engine: %s is not a valid %s\n", ToUtf8(path).c_str(), what);
    }
    return description;
}

// A key that is present answers even when its value is null, which is how a failed load is
// remembered. The load runs before the entry is added and no iterator is used after it, so it may
// fill other caches, as LoadEffect does with textures_.
template <typename Data, typename Load>
std::shared_ptr<Data> GraphicsImpl::Cached(std::unordered_map<std::string, std::shared_ptr<Data>>& cache,
                                           const std::u16string& path, Load&& load)
{
    const std::string key = CacheKey(path);
    const auto found = cache.find(key);
    if (found != cache.end()) {
        return found->second;
    }
    auto data = load(path);
    cache.emplace(key, data);
    return data;
}

// Remembered failures go too, unlike in DropUnused, so the next request for such a path reads the
// file again.
void GraphicsImpl::ClearCaches()
{
    textures_.clear();
    fonts_.clear();
    trueTypes_.clear();
    packages_.clear();
    effects_.clear();
}

// Packages and effects go first, since they hold textures of their own.
void GraphicsImpl::DropUnused()
{
    // A count of 1 means that the map is the sole owner. Null entries do not match, so failed
    // loads stay remembered.
    const auto unused = [](const auto& entry) { return entry.second && entry.second.use_count() == 1; };
    std::erase_if(packages_, unused);
    std::erase_if(effects_, unused);
    std::erase_if(fonts_, unused);
    std::erase_if(textures_, unused);
    // After the fonts, because the bytes expire only once no font holds them.
    std::erase_if(trueTypes_, [](const auto& entry) { return entry.second.expired(); });
}

void GraphicsImpl::TrimFontCaches()
{
    if (!glyphPages_->TooMany()) {
        return;
    }
    // Both steps belong together: a font that still remembered its glyphs would go on pointing at
    // pages that are no longer filled or counted.
    glyphPages_->Clear();
    for (auto& [key, font] : fonts_) {
        if (font) {
            font->ForgetGlyphs();
        }
    }
}

std::shared_ptr<TextureData> GraphicsImpl::LoadTextureData(const std::u16string& path)
{
    return Cached(textures_, path, [&](const std::u16string& p) -> std::shared_ptr<TextureData> {
        auto bytes = files_.ReadAll(p);
        return bytes ? DecodePicture(*bytes, ToUtf8(p)) : nullptr;
    });
}

Texture2D* GraphicsImpl::CreateTexture2D(const std::u16string& path)
{
    auto data = LoadTextureData(path);
    return data ? new Texture2DImpl(std::move(data)) : nullptr;
}

void GraphicsImpl::PrepareTexture2D(Texture2D* texture)
{
    if (preparer_ && texture != nullptr) {
        preparer_(*DataOf(texture));
    }
}

Texture2D* GraphicsImpl::CreateTexture2DAsRawData(const std::u16string& path)
{
    return CreateTexture2D(path);
}

Texture2D* GraphicsImpl::CreateEmptyTexture2D(int32_t width, int32_t height, TextureFormat format)
{
    if (width <= 0 || height <= 0 || width > kMaxEmptyTextureSide || height > kMaxEmptyTextureSide) {
        std::fprintf(stderr, "engine: no texture of %d x %d\n", width, height);
        return nullptr;
    }
    return new Texture2DImpl(std::make_shared<TextureData>(width, height));
}

std::shared_ptr<FontData> GraphicsImpl::LoadFont(const std::u16string& path)
{
    return Cached(fonts_, path, [&](const std::u16string& p) -> std::shared_ptr<FontData> {
        const auto description = ReadDescription<FontDescription>(p, "font description");
        if (!description) {
            return nullptr;
        }
        auto trueType = TrueTypeFile(description->fontFile);
        return trueType ? FontData::Open(*description, std::move(trueType), ToUtf8(p), glyphPages_) : nullptr;
    });
}

// The game's fonts are sizes and outlines of one large TrueType file: it is read once and shared
// while any font uses it.
std::shared_ptr<const std::vector<uint8_t>> GraphicsImpl::TrueTypeFile(const std::u16string& path)
{
    // Makes an empty entry for a new path. A failed read leaves it empty, so the next call tries
    // the file again, unlike in Cached; DropUnused sweeps such entries out as expired.
    auto& shared = trueTypes_[CacheKey(path)];
    if (auto bytes = shared.lock()) {
        return bytes;
    }
    auto bytes = files_.ReadAll(path);
    if (!bytes) {
        return nullptr;
    }
    auto read = std::make_shared<const std::vector<uint8_t>>(std::move(*bytes));
    shared = read;
    return read;
}

Font* GraphicsImpl::CreateFont(const std::u16string& path)
{
    auto data = LoadFont(path);
    return data ? new FontImpl(std::move(data)) : nullptr;
}

std::shared_ptr<const ImagePackageData> GraphicsImpl::LoadImagePackage(const std::u16string& path)
{
    return Cached(packages_, path, [&](const std::u16string& p) -> std::shared_ptr<const ImagePackageData> {
        auto description = ReadDescription<ImagePackageDescription>(p, "image package");
        if (!description) {
            return nullptr;
        }
        auto data = std::make_shared<ImagePackageData>();
        for (auto& element : description->elements) {
            const std::string name = ToUtf8(p) + ":" + ToUtf8(element.name);
            // A damaged picture leaves that element without one; the layout still loads.
            auto picture = element.picture.empty() ? nullptr : DecodePicture(element.picture, name);
            data->elements.push_back({element.name, element.area, element.kind, element.subKind, std::move(picture)});
        }
        return data;
    });
}

ImagePackage* GraphicsImpl::CreateImagePackage(const std::u16string& path)
{
    auto data = LoadImagePackage(path);
    return data ? new ImagePackageImpl(std::move(data)) : nullptr;
}

std::shared_ptr<const EffectData> GraphicsImpl::LoadEffect(const std::u16string& path)
{
    return Cached(effects_, path, [&](const std::u16string& p) -> std::shared_ptr<const EffectData> {
        auto description = ReadDescription<EffectDescription>(p, "effect");
        if (!description) {
            return nullptr;
        }
        auto data = std::make_shared<EffectData>();
        data->path = p;
        // An effect without a texture, through an empty path or a failed load, is still made. The
        // path is read here, before the description is moved away below.
        data->texture = description->texture.empty() ? nullptr : LoadTextureData(description->texture);
        data->description = std::move(*description);
        return data;
    });
}

Effect* GraphicsImpl::CreateEffect(const std::u16string& path)
{
    auto data = LoadEffect(path);
    return data ? new EffectImpl(std::move(data)) : nullptr;
}

Shader2D* GraphicsImpl::CreateShader2D(const std::u16string& source)
{
    std::string text = ToUtf8(source);
    // GLSL wants the version directive before any other code, so one is put in front when the
    // source has none.
    if (text.find("#version") == std::string::npos) {
        text = "#version 330 core\n" + text;
    }
    auto data = std::make_shared<ShaderData>(std::move(text));
    // With no compiler set the shader is returned uncompiled; with one, a failed compile gives
    // null.
    if (compiler_ && !compiler_(*data)) {
        return nullptr;
    }
    return new Shader2DImpl(std::move(data));
}

Material2D* GraphicsImpl::CreateMaterial2D(Shader2D* shader)
{
    // The cast relies on the shader being a Shader2DImpl, which is what CreateShader2D makes.
    return shader != nullptr ? new Material2DImpl(static_cast<Shader2DImpl*>(shader)) : nullptr;
}

}  // namespace eng::core
