/*
 * Opens fonts with SDL_ttf, paints their glyphs into pages and lays texts out as quads over those
 * pages. Measure and Layout share Walk, which moves a pen through the text and gets each glyph
 * from Find. Find remembers the advance at the first request and calls Render only when a picture
 * is wanted, so measuring paints nothing. The pages may be shared between fonts, while the glyph
 * table belongs to one font.
 */
#include "engine/core/impl/FontData.h"

#include <SDL_ttf.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/core/impl/Utf.h"

namespace eng::core {

namespace {

constexpr int32_t kPageSide = GlyphPages::kPageSide;

// `source` (a white glyph) painted in `color` over `target` at (x, y).
void PaintGlyph(SDL_Surface* source, Color color, std::vector<uint8_t>& target, int32_t targetWidth, int32_t x, int32_t y)
{
    // On a little-endian machine this format lies in memory as R, G, B, A, so byte 3 of a pixel is
    // its alpha. Only that coverage is read from the source; the colour comes from `color`.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(source, SDL_PIXELFORMAT_ABGR8888, 0);
    if (rgba == nullptr) {
        return;
    }
    for (int32_t row = 0; row < rgba->h; ++row) {
        // Rows are stepped by the pitch, which can be wider than the pixels in them.
        const auto* in = static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(row) * rgba->pitch;
        for (int32_t column = 0; column < rgba->w; ++column) {
            const float alpha = in[column * 4 + 3] / 255.0f * color.A / 255.0f;
            uint8_t* out = target.data() + (static_cast<size_t>(y + row) * targetWidth + x + column) * 4;
            const float below = out[3] / 255.0f;
            // Blends "over" with colours not multiplied by alpha, hence the division by the total.
            // Painting 200 at alpha 0.5 over an opaque 100 gives total 1 and the value 150; over
            // an empty pixel the colour stays 200. A total of 0 would divide by zero, so it gives
            // 0.
            const float total = alpha + below * (1 - alpha);
            const uint8_t channels[3] = {color.R, color.G, color.B};
            for (int c = 0; c < 3; ++c) {
                const float mixed = total > 0 ? (channels[c] * alpha + out[c] * below * (1 - alpha)) / total : 0;
                out[c] = static_cast<uint8_t>(std::clamp(mixed, 0.0f, 255.0f));
            }
            out[3] = static_cast<uint8_t>(std::clamp(total * 255.0f, 0.0f, 255.0f));
        }
    }
    SDL_FreeSurface(rgba);
}

// FreeType's own text for an error code.
const char* FreeTypeErrorText(FT_Error code)
{
#undef FTERRORS_H_
// With its guard undefined, FreeType's error header is included a second time, and these macros
// turn its list into one case per error. FT_ERROR_BASE strips the module bits, so the bare codes
// match.
#define FT_ERROR_START_LIST switch (FT_ERROR_BASE(code)) {
#define FT_ERRORDEF(e, v, s) \
    case v: return s;
#define FT_ERROR_END_LIST }
#include FT_ERRORS_H
    return "unknown FreeType error";
}

// Why FreeType refuses the font file, or the empty text when it opens it. The font renderer only
// says that it could not load the file.
std::string FontFileProblem(const std::vector<uint8_t>& trueType)
{
    if (trueType.empty()) {
        return "the font file is empty";
    }
    // A FreeType library of its own keeps this check apart from the one SDL_ttf uses.
    FT_Library library = nullptr;
    if (const FT_Error error = FT_Init_FreeType(&library); error != 0) {
        return FreeTypeErrorText(error);
    }
    FT_Face face = nullptr;
    const FT_Error error = FT_New_Memory_Face(library, trueType.data(), static_cast<FT_Long>(trueType.size()), 0, &face);
    if (face != nullptr) {
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
    return error != 0 ? FreeTypeErrorText(error) : std::string();
}

}  // namespace

std::shared_ptr<FontData> FontData::Open(const FontDescription& description, std::vector<uint8_t> trueType,
                                         const std::string& path)
{
    // Moves the bytes into a shared block, so they are not copied.
    return Open(description, std::make_shared<const std::vector<uint8_t>>(std::move(trueType)), path);
}

std::shared_ptr<FontData> FontData::Open(const FontDescription& description,
                                         std::shared_ptr<const std::vector<uint8_t>> trueType, const std::string& path,
                                         std::shared_ptr<GlyphPages> pages)
{
    // TTF_Init counts its calls, so it runs only while the library is not started.
    if (TTF_WasInit() == 0 && TTF_Init() != 0) {
        std::fprintf(stderr, "engine: cannot start the font renderer: %s\n", TTF_GetError());
        return nullptr;
    }
    if (!pages) {
        pages = std::make_shared<GlyphPages>();
    }
    std::shared_ptr<FontData> font(new FontData(description, std::move(trueType), std::move(pages)));
    // The constructor reports failure by leaving a handle null. A missing outline handle matters
    // only when an outline was asked for.
    if (font->font_ == nullptr || (description.outline > 0 && font->outlineFont_ == nullptr)) {
        const std::string why = FontFileProblem(*font->trueType_);
        // SDL_ttf's own message is the fallback for a file that FreeType itself opens.
        std::fprintf(stderr, "engine: cannot open the font file %s of %s: %s\n", ToUtf8(description.fontFile).c_str(),
                     path.c_str(), why.empty() ? TTF_GetError() : why.c_str());
        return nullptr;
    }
    return font;
}

FontData::FontData(const FontDescription& description, std::shared_ptr<const std::vector<uint8_t>> trueType,
                   std::shared_ptr<GlyphPages> pages)
    : description_(description), trueType_(std::move(trueType)), pages_(std::move(pages))
{
    const auto open = [&] {
        // The stream reads the shared bytes in place, so `trueType_` must outlive the handle. The
        // 1 makes SDL_ttf close the stream itself.
        TTF_Font* font = TTF_OpenFontRW(SDL_RWFromConstMem(trueType_->data(), static_cast<int>(trueType_->size())), 1,
                                        description_.size);
        if (font != nullptr) {
            // Full hinting snaps a stroke thinner than a pixel away at some sizes: IPA Gothic's
            // underscore vanishes at 12, 16, 18 and 20 pixels, and file names read with spaces.
            TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
        }
        return font;
    };
    font_ = open();
    if (description_.outline > 0) {
        // The outline is a setting of the whole handle, so a second handle on the same bytes draws
        // outlines while `font_` keeps drawing plain glyphs.
        outlineFont_ = open();
        if (outlineFont_ != nullptr) {
            TTF_SetFontOutline(outlineFont_, description_.outline);
        }
    }
}

FontData::~FontData()
{
    if (outlineFont_ != nullptr) {
        TTF_CloseFont(outlineFont_);
    }
    if (font_ != nullptr) {
        TTF_CloseFont(font_);
    }
}

int32_t FontData::LineHeight() const
{
    return TTF_FontLineSkip(font_);
}

FontData::Glyph& FontData::Find(char32_t codepoint, bool render)
{
    auto [it, added] = glyphs_.try_emplace(codepoint);
    Glyph& glyph = it->second;
    if (added) {
        int minX, maxX, minY, maxY, advance = 0;
        if (TTF_GlyphMetrics32(font_, codepoint, &minX, &maxX, &minY, &maxY, &advance) != 0) {
            // A glyph without metrics takes no room: the pen stays where it is in horizontal text.
            advance = 0;
        }
        glyph.advance = advance;
    }
    // A glyph that was first only measured is already in the table, so it is painted here when a
    // layout first needs it.
    if (render && !glyph.rendered) {
        Render(codepoint, glyph);
    }
    return glyph;
}

void FontData::Render(char32_t codepoint, Glyph& glyph)
{
    // Set before anything can fail, so a glyph that cannot be drawn is not tried again at each
    // layout. It keeps its advance but gets no page.
    glyph.rendered = true;
    const SDL_Color white{255, 255, 255, 255};
    SDL_Surface* fill = TTF_RenderGlyph32_Blended(font_, codepoint, white);
    if (fill == nullptr) {
        return;
    }
    // If the outline cannot be drawn, the glyph is painted without one and the border falls to 0.
    SDL_Surface* outline = outlineFont_ != nullptr ? TTF_RenderGlyph32_Blended(outlineFont_, codepoint, white) : nullptr;
    const int32_t border = outline != nullptr ? description_.outline : 0;
    // Leaves room for the fill moved in by the border on both sides: a fill 10 wide with outline 2
    // needs at least 14. PaintGlyph checks no bounds and relies on this.
    const int32_t width = outline != nullptr ? std::max(outline->w, fill->w + 2 * border) : fill->w;
    const int32_t height = outline != nullptr ? std::max(outline->h, fill->h + 2 * border) : fill->h;
    if (const auto spot = pages_->Place(width, height)) {
        const auto& [page, x, y] = *spot;
        if (outline != nullptr) {
            // The outline goes first, so that the fill covers its middle.
            PaintGlyph(outline, description_.outlineColor, page->pixels, kPageSide, x, y);
        }
        PaintGlyph(fill, description_.color, page->pixels, kPageSide, x + border, y + border);
        page->dirty = true;
        glyph.page = page;
        glyph.area = {0, 0, static_cast<float>(width), static_cast<float>(height)};
        // Texture coordinates are fractions of the page side: a glyph starting halfway across has
        // u = 0.5.
        glyph.uv = {static_cast<float>(x) / kPageSide, static_cast<float>(y) / kPageSide,
                    static_cast<float>(width) / kPageSide, static_cast<float>(height) / kPageSide};
    }
    if (outline != nullptr) {
        SDL_FreeSurface(outline);
    }
    SDL_FreeSurface(fill);
}

// Calls `visit` with the pen position before the glyph moves it. A newline starts a row below, or
// in vertical text a column to the right. `lineSpacing` widens only those steps: with line height
// 20 and spacing 4, the second row starts at y = 24, while glyphs down a column stay 20 apart.
template <typename Visit>
void FontData::Walk(std::u16string_view text, WritingDirection direction, float lineSpacing, bool render, Visit&& visit)
{
    const float line = static_cast<float>(LineHeight()) + lineSpacing;
    const float column = static_cast<float>(description_.size) + lineSpacing;
    float x = 0, y = 0;
    ForEachCodepoint(text, [&](char32_t c) {
        if (c == U'\n') {
            if (direction == WritingDirection::Horizontal) {
                x = 0;
                y += line;
            } else {
                y = 0;
                x += column;
            }
            return;
        }
        Glyph& glyph = Find(c, render);
        visit(glyph, x, y);
        if (direction == WritingDirection::Horizontal) {
            x += static_cast<float>(glyph.advance);
        } else {
            y += static_cast<float>(LineHeight());
        }
    });
}

Vector2DI FontData::Measure(std::u16string_view text, WritingDirection direction, float lineSpacing)
{
    if (text.empty()) {
        return {};
    }
    // The outline sticks out on both sides, so an outline of 2 adds 4.
    const float border = 2.0f * description_.outline;
    float right = 0, bottom = 0;
    const bool horizontal = direction == WritingDirection::Horizontal;
    Walk(text, direction, lineSpacing, false, [&](const Glyph& glyph, float x, float y) {
        // Only visited glyphs extend the size, so a newline at the end adds nothing and a text of
        // newlines alone measures 0 by 0.
        right = std::max(right, x + (horizontal ? glyph.advance : description_.size) + border);
        bottom = std::max(bottom, y + LineHeight() + border);
    });
    // Rounded up so a fractional spacing cuts nothing off: two rows of height 20 with spacing 0.5
    // and no outline reach 40.5, giving 41.
    return {static_cast<int32_t>(std::ceil(right)), static_cast<int32_t>(std::ceil(bottom))};
}

void FontData::Layout(std::u16string_view text, WritingDirection direction, float lineSpacing, std::vector<GlyphQuad>& out)
{
    Walk(text, direction, lineSpacing, true, [&](const Glyph& glyph, float x, float y) {
        // Quads are added after what `out` already holds. A glyph without a page adds none, though
        // the pen still moves past it.
        if (glyph.page) {
            out.push_back({{x, y, glyph.area.Width, glyph.area.Height}, glyph.uv, glyph.page});
        }
    });
}

void FontData::ForgetGlyphs()
{
    // Forgets advances and places alike, so the next Find measures again and Render asks for a new
    // place. The pages themselves are not touched here.
    glyphs_.clear();
}

}  // namespace eng::core
