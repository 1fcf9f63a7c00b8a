#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Core.h"

// Resource loaders and small helpers of the engine front. Every loader asks the running core and
// returns the new core object in a shared pointer that releases it (empty when the core returns
// none). Paths are relative to the packages and folders mounted in the file system.

namespace eng {

using Texture2D = core::Texture2D;
using Font = core::Font;
using ImagePackage = core::ImagePackage;
using Effect = core::Effect;
using Shader2D = core::Shader2D;
using Material2D = core::Material2D;
using SoundSource = core::SoundSource;
using StaticFile = core::StaticFile;
using Color = core::Color;
using Vector2DF = core::Vector2DF;

std::shared_ptr<Texture2D> LoadTexture2D(const std::u16string& path);
// The same picture, kept for reading its pixels (density masks).
std::shared_ptr<Texture2D> LoadTexture2DAsRawData(const std::u16string& path);
std::shared_ptr<Texture2D> CreateEmptyTextureShared(int32_t width, int32_t height);
// Uploads the picture now rather than in the frame that first draws it (see Graphics::PrepareTexture2D).
void PrepareTexture2D(const std::shared_ptr<Texture2D>& texture);
std::shared_ptr<Font> LoadFont(const std::u16string& path);
std::shared_ptr<ImagePackage> LoadImagePackage(const std::u16string& path);
// The texture of one element of a package, with a reference of its own; empty without a picture.
std::shared_ptr<Texture2D> TextureAt(const std::shared_ptr<ImagePackage>& package, int32_t index);
std::shared_ptr<Effect> LoadEffect(const std::u16string& path);
std::shared_ptr<Shader2D> CreateShader2D(const std::u16string& source);
std::shared_ptr<Material2D> CreateMaterial2D(const std::shared_ptr<Shader2D>& shader);
std::shared_ptr<SoundSource> LoadSoundSource(const std::u16string& path, bool decompressed);
std::shared_ptr<StaticFile> LoadStaticFile(const std::u16string& path);

// An engine text from the program's own narrow text (UTF-8).
std::u16string AStringFromAnsi(const char* text);
// An engine text from a zero-terminated UTF-16 text.
std::u16string AStringFromUtf16(const char16_t* text);

constexpr Color MakeColor(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha)
{
    return Color{red, green, blue, alpha};
}
constexpr Vector2DF Add(Vector2DF a, Vector2DF b)
{
    return {a.X + b.X, a.Y + b.Y};
}
constexpr Vector2DF Scale(Vector2DF a, float factor)
{
    return {a.X * factor, a.Y * factor};
}

}  // namespace eng
