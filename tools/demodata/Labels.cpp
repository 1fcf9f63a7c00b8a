/*
 * Draws text labels into generated pictures and keeps a list of where each one landed. DrawLabel
 * picks a font size from the picture's height, measures the text, reopens the font smaller if the
 * text is too wide, and blends the laid-out glyphs into the pixels. The box it returns goes to
 * LabelList::Add, which gathers one line a label. Write stores the gathered lines as one file, so
 * it comes after the last Add.
 */
#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>

#include "AssetSources.h"
#include "data/FileBytes.h"
#include "engine/core/impl/FontData.h"

namespace DemoData {

using eng::core::TextureData;

namespace {

constexpr int kSmallestLabel = 8;
constexpr int kLargestLabel = 48;

// Blends the glyph cell `uv` of the font page over the picture at (x, y).
void Blend(TextureData& picture, const TextureData& page, eng::core::RectF uv, int x, int y)
{
    // The cell comes in fractions of the page: X 0.25 on a page 512 wide starts at pixel 128.
    const int left = static_cast<int>(uv.X * page.width), top = static_cast<int>(uv.Y * page.height);
    const int width = static_cast<int>(uv.Width * page.width), height = static_cast<int>(uv.Height * page.height);
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column) {
            const int tx = x + column, ty = y + row;
            if (tx < 0 || ty < 0 || tx >= picture.width || ty >= picture.height) {
                continue;
            }
            const uint8_t* in = page.pixels.data() + (static_cast<size_t>(top + row) * page.width + left + column) * 4;
            uint8_t* out = picture.pixels.data() + (static_cast<size_t>(ty) * picture.width + tx) * 4;
            const int alpha = in[3];
            // Both colours are weighted by the glyph's alpha: 255 at alpha 128 over 55 gives (255
            // * 128 + 55 * 127) / 255 = 155.
            for (int c = 0; c < 3; ++c) {
                out[c] = static_cast<uint8_t>((in[c] * alpha + out[c] * (255 - alpha)) / 255);
            }
            // The larger alpha wins, so an opaque picture stays opaque under the soft edge of a
            // glyph.
            out[3] = std::max(out[3], in[3]);
        }
    }
}

// Read once and shared by every font opened for a label: the file is some megabytes, and every
// button and name has a label.
const std::shared_ptr<const std::vector<uint8_t>>& SystemFont()
{
    // The static is set up once, so a failed read leaves the vector empty for the rest of the run.
    static const auto bytes = std::make_shared<const std::vector<uint8_t>>(
        ReadFileBytes(kSystemFontFile).value_or(std::vector<uint8_t>{}));
    return bytes;
}

}  // namespace

std::optional<eng::core::RectI> DrawLabel(TextureData& picture, const std::string& label, bool upper)
{
    // The upper three fifths, clear of what the game prints over the lower part.
    const int areaHeight = upper ? picture.height * 3 / 5 : picture.height;
    const auto& trueType = SystemFont();
    const auto text = ToText(label);
    eng::core::FontDescription description;
    // A picture 40 high gives size 24; with `upper` its area is 24 high and the size 14.
    description.size = std::clamp(areaHeight * 3 / 5, kSmallestLabel, kLargestLabel);
    description.outline = 1;
    auto font = eng::core::FontData::Open(description, trueType, kSystemFontFile);
    if (!font) {
        return std::nullopt;
    }
    auto size = font->Measure(text, eng::core::WritingDirection::Horizontal, 0);
    // A long label is drawn smaller rather than cut off at the picture's sides.
    const int room = picture.width * 9 / 10;
    if (size.X > room) {
        // Scaled by the measured width: size 24 measuring 120 with room for 90 becomes 24 * 90 /
        // 120 = 18.
        description.size = std::max(kSmallestLabel, description.size * room / size.X);
        font = eng::core::FontData::Open(description, trueType, kSystemFontFile);
        if (!font) {
            return std::nullopt;
        }
        size = font->Measure(text, eng::core::WritingDirection::Horizontal, 0);
    }
    // The test is against the full width, not `room`, so a label held at the smallest size may
    // still use the side margins.
    if (size.X > picture.width || size.Y > areaHeight) {
        std::fprintf(stderr, "demodata: the label \"%s\" does not fit its %d x %d picture even at the smallest size\n",
                     label.c_str(), picture.width, picture.height);
        return std::nullopt;
    }
    const int left = (picture.width - size.X) / 2, top = (areaHeight - size.Y) / 2;
    std::vector<eng::core::FontData::GlyphQuad> quads;
    font->Layout(text, eng::core::WritingDirection::Horizontal, 0, quads);
    for (const auto& quad : quads) {
        if (quad.page) {
            Blend(picture, *quad.page, quad.uv, left + static_cast<int>(quad.area.X), top + static_cast<int>(quad.area.Y));
        }
    }
    return eng::core::RectI{left, top, size.X, size.Y};
}

void LabelList::Add(const std::string& picture, const TextureData& pixels, const eng::core::RectI& box,
                    const std::string& label)
{
    // Holds only the six numbers and their separators; the name and label, of unknown length, are
    // joined outside it.
    char line[160];
    std::snprintf(line, sizeof line, "\t%d %d\t%d %d %d %d\t", pixels.width, pixels.height, box.X, box.Y, box.Width,
                  box.Height);
    lines_ += picture + line + label + "\n";
}

bool LabelList::Write(const Context& context, const std::string& name) const
{
    return WriteDataBytes(context, std::string(kLabelFolder) + "/" + name, {lines_.begin(), lines_.end()});
}

}  // namespace DemoData
