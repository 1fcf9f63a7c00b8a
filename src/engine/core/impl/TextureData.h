#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace eng::core {

// The pixels of one texture (RGBA, rows top first) and, once drawn by the OpenGL renderer, its
// texture name there. Shared by every texture object and draw that shows it.
struct TextureData {
    TextureData(int32_t width, int32_t height, std::string path = {});
    ~TextureData();
    TextureData(const TextureData&) = delete;
    TextureData& operator=(const TextureData&) = delete;

    // The pixels, read back from the driver first where only it holds them (zero where it is gone).
    std::vector<uint8_t>& Pixels();

    int32_t width;
    int32_t height;
    std::string path;  // "" for textures made, not loaded
    std::vector<uint8_t> pixels;
    uint32_t glName = 0;
    uint32_t glContext = 0;  // the renderer that made glName (names of an earlier one are gone)
    bool dirty = true;       // pixels changed since the last upload
    // A picture read from a file hands its pixels to the driver once uploaded whole, which keeps
    // them (the game keeps a large picture once instead of twice); `pixels` is empty then, and
    // Pixels() reads them back. Small ones keep theirs, to refill the atlas from.
    bool handsPixelsToDriver = false;
    bool pixelsInDriver = false;
    // Small textures are drawn from the renderer's atlas pages instead: where this one sits there,
    // valid while the renderer's atlas filling is still `atlasFilling` (0: never placed).
    uint32_t atlasFilling = 0;
    int32_t atlasPage = 0;
    int32_t atlasX = 0;
    int32_t atlasY = 0;
};

// Largest texture side the core accepts from a file.
inline constexpr int32_t kMaxTextureSide = 8192;

// Decodes a PNG; null with a message on standard error when the bytes are no PNG or the picture
// is larger than kMaxTextureSide.
std::shared_ptr<TextureData> DecodePicture(const std::vector<uint8_t>& bytes, const std::string& path);

// The texture as PNG bytes (empty on failure).
std::vector<uint8_t> EncodePng(const TextureData& texture);

}  // namespace eng::core
