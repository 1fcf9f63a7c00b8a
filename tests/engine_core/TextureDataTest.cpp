/*
 * Writes small PNGs with SDL_image and decodes them with DecodePicture, to check that the pixel
 * layout of the source does not leak into the texture. PngOf turns one list of colours into a file
 * of the wanted format, and the test compares the decoded bytes with that same list.
 */
#include "engine/core/impl/TextureData.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace eng::core {
namespace {

using Rgba = std::array<uint8_t, 4>;

// The PNG that SDL_image writes for a surface of `format` holding `colors` in a row.
std::vector<uint8_t> PngOf(uint32_t format, const std::vector<Rgba>& colors)
{
    const int width = static_cast<int>(colors.size());
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, 1, SDL_BITSPERPIXEL(format), format);
    if (SDL_ISPIXELFORMAT_INDEXED(format)) {
        std::vector<SDL_Color> palette;
        // Palette entry x is colour x, so in an indexed surface the pixel value is simply its
        // column.
        for (const Rgba& c : colors) palette.push_back({c[0], c[1], c[2], c[3]});
        SDL_SetPaletteColors(surface->format->palette, palette.data(), 0, width);
    }
    for (int x = 0; x < width; ++x) {
        const Rgba& c = colors[x];
        const uint32_t pixel = SDL_ISPIXELFORMAT_INDEXED(format) ? static_cast<uint32_t>(x)
                                                                 : SDL_MapRGBA(surface->format, c[0], c[1], c[2], c[3]);
        // Copies the low bytes of the 32-bit value, one for a palette index and three for RGB24,
        // which relies on a little-endian machine. The pitch can be ignored because there is only
        // one row.
        std::memcpy(static_cast<uint8_t*>(surface->pixels) + x * surface->format->BytesPerPixel, &pixel,
                    surface->format->BytesPerPixel);
    }
    // The memory stream cannot grow, so the whole PNG has to fit in this buffer; more colours may
    // need a larger one.
    std::vector<uint8_t> png(4096);
    SDL_RWops* out = SDL_RWFromMem(png.data(), static_cast<int>(png.size()));
    // The last argument 0 leaves the stream open, since its position is read next to learn how
    // many bytes were written.
    EXPECT_EQ(IMG_SavePNG_RW(surface, out, 0), 0) << SDL_GetError();
    png.resize(static_cast<size_t>(SDL_RWtell(out)));
    SDL_RWclose(out);
    SDL_FreeSurface(surface);
    return png;
}

// Whatever form a PNG's pixels take, the texture holds them as red, green, blue and alpha bytes.
TEST(TextureDataTest, EveryFormOfPngDecodesToRgbaBytes)
{
    // The third colour is fully transparent yet has to keep its red, green and blue.
    const std::vector<Rgba> colors = {{255, 0, 0, 255}, {0, 128, 0, 64}, {10, 20, 30, 0}, {250, 240, 230, 255}};
    struct Case {
        const char* what;
        uint32_t format;
        bool alpha;
    };
    const Case cases[] = {
        {"with alpha", SDL_PIXELFORMAT_ABGR8888, true},
        {"with alpha, other order", SDL_PIXELFORMAT_ARGB8888, true},
        {"without alpha", SDL_PIXELFORMAT_RGB24, false},
        {"from a palette", SDL_PIXELFORMAT_INDEX8, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto texture = DecodePicture(PngOf(c.format, colors), c.what);
        ASSERT_NE(texture, nullptr);
        ASSERT_EQ(texture->width, 4);
        ASSERT_EQ(texture->height, 1);
        for (size_t x = 0; x < colors.size(); ++x) {
            // Alpha is compared only where the format carries it. Pixel 2, channel 1 is byte 4 * 2
            // + 1 = 9, expected to be 20.
            for (size_t channel = 0; channel < (c.alpha ? 4 : 3); ++channel) {
                EXPECT_EQ(texture->pixels[4 * x + channel], colors[x][channel]) << x << ", " << channel;
            }
        }
    }
}

}  // namespace
}  // namespace eng::core
