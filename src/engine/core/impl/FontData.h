#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/impl/AssetFormats.h"
#include "engine/core/impl/GlyphPages.h"
#include "engine/core/impl/TextureData.h"

typedef struct _TTF_Font TTF_Font;

namespace eng::core {

// A font ready to draw: the TrueType file opened at the description's size, and a cache of
// rendered glyphs (coloured as the description says) on glyph pages, its own or shared with other
// fonts.
class FontData {
public:
    // Null (with a message on standard error) when the TrueType bytes cannot be opened.
    static std::shared_ptr<FontData> Open(const FontDescription& description, std::vector<uint8_t> trueType,
                                          const std::string& path);
    // The same over TrueType bytes shared with other fonts of the same file (sizes, outlines),
    // placing its glyphs on `pages` (none: pages of its own).
    static std::shared_ptr<FontData> Open(const FontDescription& description,
                                          std::shared_ptr<const std::vector<uint8_t>> trueType, const std::string& path,
                                          std::shared_ptr<GlyphPages> pages = nullptr);
    ~FontData();
    FontData(const FontData&) = delete;
    FontData& operator=(const FontData&) = delete;

    struct GlyphQuad {
        RectF area;  // in pixels from the text's top-left corner
        RectF uv;
        std::shared_ptr<TextureData> page;
    };

    int32_t PixelSize() const { return description_.size; }
    Vector2DI Measure(std::u16string_view text, WritingDirection direction, float lineSpacing);
    // The quads of `text`; glyphs not yet cached are rendered first.
    void Layout(std::u16string_view text, WritingDirection direction, float lineSpacing, std::vector<GlyphQuad>& out);
    // Forgets the rendered glyphs, after their pages were cleared (between frames, never while
    // quads are in use).
    void ForgetGlyphs();

private:
    struct Glyph {
        int32_t advance = 0;
        bool rendered = false;
        RectF area;  // size of the rendered cell
        RectF uv;
        std::shared_ptr<TextureData> page;
    };

    FontData(const FontDescription& description, std::shared_ptr<const std::vector<uint8_t>> trueType,
             std::shared_ptr<GlyphPages> pages);
    Glyph& Find(char32_t codepoint, bool render);
    void Render(char32_t codepoint, Glyph& glyph);
    int32_t LineHeight() const;

    // Walks the text, calling `visit(glyph, x, y)` with the pen at each character.
    template <typename Visit>
    void Walk(std::u16string_view text, WritingDirection direction, float lineSpacing, bool render, Visit&& visit);

    FontDescription description_;
    std::shared_ptr<const std::vector<uint8_t>> trueType_;  // TTF_Font reads from it while it is open
    TTF_Font* font_ = nullptr;
    TTF_Font* outlineFont_ = nullptr;
    std::unordered_map<char32_t, Glyph> glyphs_;
    std::shared_ptr<GlyphPages> pages_;
};

}  // namespace eng::core
