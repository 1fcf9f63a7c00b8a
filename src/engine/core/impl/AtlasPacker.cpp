/*
 * Place puts a rectangle on the first shelf of its rounded height with enough width left, or has
 * OpenShelf start one on the first page with room.
 */
#include "engine/core/impl/AtlasPacker.h"

namespace eng::core {

std::optional<AtlasPacker::Spot> AtlasPacker::Place(int32_t width, int32_t height)
{
    if (width <= 0 || height <= 0 || width > pageSide_ || height > pageSide_) {
        return std::nullopt;
    }
    // Rounds up to a multiple of 8: 13 gives 20 / 8 * 8 = 16, and 16 stays 16.
    const int32_t shelfHeight = (height + 7) / 8 * 8;
    Shelf* chosen = nullptr;
    for (auto& shelf : shelves_) {
        if (shelf.height == shelfHeight && shelf.used + width <= pageSide_) {
            chosen = &shelf;
            break;
        }
    }
    if (chosen == nullptr && (chosen = OpenShelf(shelfHeight)) == nullptr) {
        return std::nullopt;
    }
    const Spot spot{chosen->page, chosen->used, chosen->y};
    chosen->used += width;
    return spot;
}

AtlasPacker::Shelf* AtlasPacker::OpenShelf(int32_t height)
{
    int32_t page = 0;
    while (page < PagesInUse() && pageBottoms_[page] + height > pageSide_) {
        ++page;
    }
    if (page == PagesInUse()) {
        // Rounding can outgrow a page that Place's check allowed: on a side of 100, height 98
        // becomes 104.
        if (page == maxPages_ || height > pageSide_) {
            return nullptr;
        }
        pageBottoms_.push_back(0);
    }
    shelves_.push_back({page, pageBottoms_[page], height, 0});
    pageBottoms_[page] += height;
    // Valid only until shelves_ next grows, so Place uses it at once.
    return &shelves_.back();
}

void AtlasPacker::Clear()
{
    shelves_.clear();
    pageBottoms_.clear();
}

}  // namespace eng::core
