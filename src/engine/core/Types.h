#pragma once

#include <cstdint>

namespace eng::core {

struct Vector2DF {
    float X = 0;
    float Y = 0;
};

struct Vector2DI {
    int32_t X = 0;
    int32_t Y = 0;
};

// Area in pixels: top-left corner and size.
struct RectF {
    float X = 0;
    float Y = 0;
    float Width = 0;
    float Height = 0;
};

struct RectI {
    int32_t X = 0;
    int32_t Y = 0;
    int32_t Width = 0;
    int32_t Height = 0;
};

// Red, green, blue, alpha, 0-255 each, in that order.
struct Color {
    uint8_t R = 255;
    uint8_t G = 255;
    uint8_t B = 255;
    uint8_t A = 255;
    friend bool operator==(const Color&, const Color&) = default;
};

// How a draw is combined with what is below it.
enum class AlphaBlend : int32_t {
    Opacity = 0,  // replaces the pixels
    Blend = 1,    // alpha blending (the default)
    Add = 2,      // additive
};

// Writing direction of a text.
enum class WritingDirection : int32_t {
    Vertical = 0,
    Horizontal = 1,
};

// The size of the picture the game draws; the window shows it scaled and letterboxed.
inline constexpr int32_t kScreenWidth = 960;
inline constexpr int32_t kScreenHeight = 540;

}  // namespace eng::core
