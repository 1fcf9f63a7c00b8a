#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace eng::core {

// Finds room for rectangles on a few square pages, by shelves: rows of one height (a multiple of
// 8) filled from the left, each new shelf below the last one of its page. Space is given back
// only all at once.
class AtlasPacker {
public:
    struct Spot {
        int32_t page = 0;
        int32_t x = 0;
        int32_t y = 0;
    };

    AtlasPacker(int32_t pageSide, int32_t maxPages) : pageSide_(pageSide), maxPages_(maxPages) {}

    // Room for a width x height rectangle; none when it is larger than a page or all are full.
    std::optional<Spot> Place(int32_t width, int32_t height);
    // Every page empty again.
    void Clear();
    int32_t PageSide() const { return pageSide_; }
    int32_t PagesInUse() const { return static_cast<int32_t>(pageBottoms_.size()); }

private:
    struct Shelf {
        int32_t page;
        int32_t y;
        int32_t height;
        int32_t used;
    };

    Shelf* OpenShelf(int32_t height);  // null when no page has room

    int32_t pageSide_;
    int32_t maxPages_;
    std::vector<Shelf> shelves_;
    std::vector<int32_t> pageBottoms_;  // the first row below the shelves of each page in use
};

}  // namespace eng::core
