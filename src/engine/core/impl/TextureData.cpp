/*
 * Holds texture pixels in memory or fetches them back from the graphics driver, and turns PNG
 * bytes into textures and back. Driver calls go through one set of callbacks for the whole
 * program, tagged with the context they serve. A name from another context is left alone, so a
 * TextureData may outlive the renderer that made its name. Pixels in memory are packed four bytes
 * each, without row padding.
 */
#include "engine/core/impl/TextureData.h"

#include "engine/core/impl/GpuNames.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstring>

namespace eng::core {

namespace {

GpuDeleters g_deleters;

}  // namespace

// Replaces the whole set, so names made under a different context are ignored from here on.
void SetGpuDeleters(GpuDeleters deleters)
{
    g_deleters = deleters;
}

void DeleteTextureName(uint32_t name, uint32_t context)
{
    // A number from another context may name an unrelated texture in the current one, so it must
    // not be deleted here.
    if (name != 0 && context == g_deleters.context && g_deleters.texture != nullptr) {
        g_deleters.texture(name);
    }
}

void DeleteProgramName(uint32_t name, uint32_t context)
{
    if (name != 0 && context == g_deleters.context && g_deleters.program != nullptr) {
        g_deleters.program(name);
    }
}

bool ReadTextureName(uint32_t name, uint32_t context, uint8_t* pixels)
{
    // A refusal leaves `pixels` untouched; the caller decides what they hold beforehand.
    if (name == 0 || context != g_deleters.context || g_deleters.read == nullptr) {
        return false;
    }
    g_deleters.read(name, pixels);
    return true;
}

TextureData::TextureData(int32_t width, int32_t height, std::string path)
    : width(width), height(height), path(std::move(path)), pixels(static_cast<size_t>(width) * height * 4, 0)
{
}

TextureData::~TextureData()
{
    DeleteTextureName(glName, glContext);
}

std::vector<uint8_t>& TextureData::Pixels()
{
    if (pixelsInDriver) {
        pixelsInDriver = false;
        // The buffer needs its full size before the read, which writes through a raw pointer. Its
        // zeros are what remains when the read is refused.
        pixels.assign(static_cast<size_t>(width) * height * 4, 0);
        ReadTextureName(glName, glContext, pixels.data());
    }
    return pixels;
}

// A PNG states its size in its header: refuse a huge one before the decoder allocates for it.
static bool PngTooLarge(const std::vector<uint8_t>& bytes)
{
    static const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // Width and height sit at bytes 16 and 20, so 24 bytes are needed to read them. Shorter or
    // other data is left to the checks in DecodePicture.
    if (bytes.size() < 24 || std::memcmp(bytes.data(), signature, 8) != 0) {
        return false;
    }
    // Big-endian: the bytes 00 00 20 00 give 8192, which is still accepted.
    const auto side = [&](size_t at) {
        return (uint32_t{bytes[at]} << 24) | (uint32_t{bytes[at + 1]} << 16) | (uint32_t{bytes[at + 2]} << 8) | bytes[at + 3];
    };
    return side(16) > kMaxTextureSide || side(20) > kMaxTextureSide;
}

std::shared_ptr<TextureData> DecodePicture(const std::vector<uint8_t>& bytes, const std::string& path)
{
    if (PngTooLarge(bytes)) {
        std::fprintf(stderr, "engine: the picture %s is too large\n", path.c_str());
        return nullptr;
    }
    // Only PNG: the game's pictures are PNG, and SDL_image's other decoders would only widen what a
    // damaged or hostile file can reach.
    SDL_RWops* source = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    // IMG_isPNG puts the read position back, so the loader starts at the signature. The loader
    // does not close the stream, which is why that happens below.
    SDL_Surface* loaded = source != nullptr && IMG_isPNG(source) ? IMG_LoadPNG_RW(source) : nullptr;
    if (source != nullptr) {
        SDL_RWclose(source);
    }
    if (loaded == nullptr) {
        std::fprintf(stderr, "engine: %s is no PNG picture\n", path.c_str());
        return nullptr;
    }
    if (loaded->w > kMaxTextureSide || loaded->h > kMaxTextureSide) {
        SDL_FreeSurface(loaded);
        std::fprintf(stderr, "engine: the picture %s is too large\n", path.c_str());
        return nullptr;
    }
    auto data = std::make_shared<TextureData>(loaded->w, loaded->h, path);
    data->handsPixelsToDriver = true;
    // Straight into the texture's pixels where the decoded format allows (a large character's sheet
    // would otherwise be held three times at once); a palette or a colour key goes through SDL's
    // conversion, which turns the key into transparency.
    const bool direct = !SDL_ISPIXELFORMAT_INDEXED(loaded->format->format) && !SDL_HasColorKey(loaded) &&
                        SDL_ConvertPixels(loaded->w, loaded->h, loaded->format->format, loaded->pixels, loaded->pitch,
                                          SDL_PIXELFORMAT_ABGR8888, data->pixels.data(), loaded->w * 4) == 0;
    if (direct) {
        SDL_FreeSurface(loaded);
        return data;
    }
    // Also reached when the direct conversion failed; the loop below then overwrites every row.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(loaded);
    if (rgba == nullptr) {
        std::fprintf(stderr, "engine: cannot convert the picture %s: %s\n", path.c_str(), SDL_GetError());
        return nullptr;
    }
    // Copied row by row, since SDL may pad its rows (`pitch`) while `pixels` has no padding.
    for (int y = 0; y < rgba->h; ++y) {
        std::memcpy(data->pixels.data() + static_cast<size_t>(y) * rgba->w * 4,
                    static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch,
                    static_cast<size_t>(rgba->w) * 4);
    }
    SDL_FreeSurface(rgba);
    return data;
}

std::vector<uint8_t> EncodePng(const TextureData& texture)
{
    std::vector<uint8_t> png;
    // The surface borrows the pixels without copying them. They are taken from `pixels` directly,
    // so where only the driver holds them the caller must call Pixels() first.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(texture.pixels.data()), texture.width,
                                                              texture.height, 32, texture.width * 4, SDL_PIXELFORMAT_ABGR8888);
    // SDL_TRUE hands the file to the stream: closing the stream closes the temporary file, which
    // also deletes it.
    SDL_RWops* out = SDL_RWFromFP(tmpfile(), SDL_TRUE);
    if (surface != nullptr && out != nullptr && IMG_SavePNG_RW(surface, out, 0) == 0) {
        // Saving leaves the position at the end of the PNG, so it gives the length.
        png.resize(static_cast<size_t>(SDL_RWtell(out)));
        SDL_RWseek(out, 0, RW_SEEK_SET);
        SDL_RWread(out, png.data(), 1, png.size());
    }
    if (out != nullptr) {
        SDL_RWclose(out);
    }
    SDL_FreeSurface(surface);
    return png;
}

}  // namespace eng::core
