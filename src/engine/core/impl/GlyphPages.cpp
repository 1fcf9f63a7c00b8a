/*
 * Packs glyph rectangles left to right on shelves of square pages, opening a new page when the
 * current one is full; only the last page is ever filled.
 */
#include "engine/core/impl/GlyphPages.h"

#include <algorithm>

namespace eng::core {

namespace {

constexpr size_t kMaxPages = 8;

}  // namespace

std::optional<GlyphPages::Spot> GlyphPages::Place(int32_t width, int32_t height)
{
    if (width > kPageSide || height > kPageSide) {
        return std::nullopt;
    }
    if (pages_.empty() || shelfX_ + width > kPageSide) {
        shelfX_ = 0;
        shelfY_ += shelfHeight_;
        shelfHeight_ = 0;
    }
    if (pages_.empty() || shelfY_ + height > kPageSide) {
        pages_.push_back(std::make_shared<TextureData>(kPageSide, kPageSide, "font glyphs"));
        shelfX_ = shelfY_ = shelfHeight_ = 0;
    }
    const Spot spot{pages_.back(), shelfX_, shelfY_};
    // The extra pixel keeps neighbours apart: a 10 x 12 glyph at x 0 puts the next at x 11, on a
    // shelf at least 13 high.
    shelfX_ += width + 1;
    shelfHeight_ = std::max(shelfHeight_, height + 1);
    return spot;
}

bool GlyphPages::TooMany() const
{
    return pages_.size() > kMaxPages;
}

void GlyphPages::Clear()
{
    pages_.clear();
    shelfX_ = shelfY_ = shelfHeight_ = 0;
}

}  // namespace eng::core
