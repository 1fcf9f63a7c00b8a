// The field's pictures, each drawn pixel by pixel from a shape and a colour, so that a screenshot
// shows ground, trees, rocks and a bridge rather than plain boxes. Record fields: path, shape,
// width, height, colour (r g b a), then the shape's parameters (data/decorations/README.md).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>

#include "AssetSources.h"
#include "FieldPictures.h"

namespace DemoData {

namespace {

using eng::core::Color;
using eng::core::TextureData;

constexpr float kTwoPi = 6.2831853f;

// A pixel's colour from its position (x, y in pixels) in a picture of width w and height h.
using Shader = std::function<Color(float x, float y, float w, float h)>;

Color Scaled(Color color, float factor, uint8_t alpha)
{
    const auto scale = [factor](uint8_t value) { return static_cast<uint8_t>(std::fmin(value * factor, 255.0f)); };
    return {scale(color.R), scale(color.G), scale(color.B), alpha};
}

constexpr Color kClear{0, 0, 0, 0};

// A repeatable speckle: a small hash of the pixel.
float Speckle(int x, int y)
{
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>((h ^ (h >> 16)) & 0xff) / 255.0f;
}

// Ground that tiles: the colour with fine speckles and a gentle wave of light.
Shader Ground(Color color)
{
    return [color](float x, float y, float w, float h) {
        const float wave = 0.9f + 0.1f * std::sin(kTwoPi * x / w) * std::cos(kTwoPi * y / h);
        const float speckle = 0.85f + 0.3f * Speckle(static_cast<int>(x), static_cast<int>(y));
        return Scaled(color, wave * speckle, 255);
    };
}

// A density mask: the colour weighed by soft stripes across x, down y or along the diagonal with
// the given period, fully on, or on in one column only (a mask of one pixel per tile marks a
// column of tiles).
Shader Mask(Color color, const std::string& direction, float parameter)
{
    return [color, direction, parameter](float x, float y, float, float) {
        const float along = direction == "x" ? x : direction == "y" ? y : x + y;
        float weight = 0.5f + 0.5f * std::sin(kTwoPi * along / parameter);
        if (direction == "full") {
            weight = 1.0f;
        } else if (direction == "column") {
            weight = x == parameter ? 1.0f : 0.0f;
        }
        return Scaled(color, weight, 255);
    };
}

bool InEllipse(float x, float y, float w, float h, float shrink = 0.0f)
{
    const float dx = (x + 0.5f - w / 2) / (w / 2 - shrink);
    const float dy = (y + 0.5f - h / 2) / (h / 2 - shrink);
    return dx * dx + dy * dy <= 1.0f;
}

Shader Ellipse(Color color)
{
    return [color](float x, float y, float w, float h) { return InEllipse(x, y, w, h) ? color : kClear; };
}

// A rock: a lit ellipse with a darker rim and lower half.
Shader Rock(Color color)
{
    return [color](float x, float y, float w, float h) {
        if (!InEllipse(x, y, w, h)) {
            return kClear;
        }
        const bool rim = !InEllipse(x, y, w, h, 2.0f);
        return Scaled(color, rim ? 0.5f : y < h * 0.45f ? 1.15f : 0.85f, 255);
    };
}

// Trees side by side, one per cell of the picture's width: a trunk under a crown of three stacked
// triangles, standing on the cell's bottom rows; each cell a little lighter than the one before.
Shader Trees(Color color, int cells)
{
    return [color, cells](float x, float y, float w, float h) {
        const float cell = w / static_cast<float>(cells);
        const float tint = 1.0f + 0.25f * std::floor(x / cell);
        const float middle = cell / 2;
        x = std::fmod(x, cell);
        if (y > h * 0.75f && y < h - 2 && std::fabs(x + 0.5f - middle) < cell * 0.08f) {
            return Color{110, 70, 40, 255};
        }
        for (int tier = 0; tier < 3; ++tier) {
            const float top = h * (0.04f + 0.2f * tier), bottom = top + h * 0.36f;
            if (y >= top && y < bottom && std::fabs(x + 0.5f - middle) < (y - top) / (bottom - top) * cell * 0.48f) {
                const float shade = 0.8f + 0.15f * tier + 0.1f * Speckle(static_cast<int>(x), static_cast<int>(y));
                return Scaled(color, shade * tint, 255);
            }
        }
        return kClear;
    };
}

// A bridge deck over a ground rectangle of `length` x `width` tiles as the field projects it: the
// corner (0, 0) lies at pixel (64 width, 0). Planks run across, rails along both sides.
Shader Bridge(Color color, float length, float width)
{
    return [color, length, width](float x, float y, float, float) {
        const float sx = x + 0.5f - 64.0f * width, sy = y + 0.5f;
        const float along = (sx / 64.0f + sy / 32.0f) / 2.0f, across = (sy / 32.0f - sx / 64.0f) / 2.0f;
        if (along < 0 || along >= length || across < 0 || across >= width) {
            return kClear;
        }
        if (across < 0.1f || across > width - 0.1f) {
            return Scaled(color, 0.55f, 255);
        }
        return Scaled(color, std::fmod(along * 5.0f, 1.0f) < 0.12f ? 0.6f : 1.0f, 255);
    };
}

// The diamond of a tile filling the picture: filled, or its outline only.
Shader Diamond(Color color, bool filled)
{
    return [color, filled](float x, float y, float w, float h) {
        const float d = std::fabs(x + 0.5f - w / 2) / (w / 2) + std::fabs(y + 0.5f - h / 2) / (h / 2);
        if (d > 1.0f) {
            return kClear;
        }
        return filled || d > 0.92f ? color : kClear;
    };
}

// A ring with eight spokes, so that its turning shows.
Shader Ring(Color color)
{
    return [color](float x, float y, float w, float h) {
        const float dx = (x + 0.5f - w / 2) / (w / 2), dy = (y + 0.5f - h / 2) / (h / 2);
        const float r = std::sqrt(dx * dx + dy * dy);
        if (r > 1.0f) {
            return kClear;
        }
        const float angle = std::atan2(dy, dx) / kTwoPi * 8.0f;
        const bool spoke = std::fabs(angle - std::round(angle)) < 0.06f;
        return r > 0.9f || spoke ? color : Scaled(color, 1.0f, static_cast<uint8_t>(color.A / 3));
    };
}

// Chevrons pointing up, `period` pixels apart, so that a band running along them shows.
Shader Chevrons(Color color, float period)
{
    return [color, period](float x, float y, float w, float) {
        const float phase = std::fmod(y + std::fabs(x + 0.5f - w / 2) * 0.5f, period);
        return phase < period * 0.35f ? color : Scaled(color, 1.0f, static_cast<uint8_t>(color.A / 4));
    };
}

// A translucent panel with a solid border.
Shader Panel(Color color)
{
    return [color](float x, float y, float w, float h) {
        const bool border = x < 2 || y < 2 || x >= w - 2 || y >= h - 2;
        return border ? color : Scaled(color, 1.0f, static_cast<uint8_t>(color.A / 3));
    };
}

// The shader of a record, or none when its shape or parameters are unknown.
Shader ShapeOf(RecordReader& fields, const std::vector<std::string>& record, Color color)
{
    const std::string& shape = record[1];
    const size_t parameters = record.size() - 8;
    if (shape == "ground" && parameters == 0) return Ground(color);
    if (shape == "mask" && parameters == 2) return Mask(color, record[8], fields.Float(9));
    if (shape == "ellipse" && parameters == 0) return Ellipse(color);
    if (shape == "rock" && parameters == 0) return Rock(color);
    if (shape == "trees" && parameters == 1) return Trees(color, std::max(fields.Int(8), 1));
    if (shape == "bridge" && parameters == 2) return Bridge(color, fields.Float(8), fields.Float(9));
    if (shape == "diamond" && parameters == 1) return Diamond(color, record[8] == "fill");
    if (shape == "ring" && parameters == 0) return Ring(color);
    if (shape == "chevrons" && parameters == 1) return Chevrons(color, fields.Float(8));
    if (shape == "panel" && parameters == 0) return Panel(color);
    return nullptr;
}

}  // namespace

bool WriteFieldPictures(const Context& context)
{
    for (const auto& record : SourceRecords(context.sources / "decorations/pictures.txt")) {
        RecordReader fields(record, "decorations/pictures.txt");
        const int width = fields.Int(2), height = fields.Int(3);
        const Color color = fields.Color(4);
        const Shader shader = fields.Has(8) ? ShapeOf(fields, record, color) : nullptr;
        if (!fields.Ok() || !shader || width <= 0 || height <= 0) {
            std::fprintf(stderr, "demodata: bad picture record in decorations/pictures.txt: %s\n", record[0].c_str());
            return false;
        }
        TextureData picture(width, height);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const Color c = shader(static_cast<float>(x), static_cast<float>(y), static_cast<float>(width),
                                       static_cast<float>(height));
                uint8_t* p = picture.pixels.data() + (static_cast<size_t>(y) * width + x) * 4;
                p[0] = c.R;
                p[1] = c.G;
                p[2] = c.B;
                p[3] = c.A;
            }
        }
        if (!WriteDataBytes(context, record[0], eng::core::EncodePng(picture))) {
            return false;
        }
    }
    return true;
}

}  // namespace DemoData
