#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/impl/TextureData.h"

namespace eng::core {

// The pages that rendered glyphs are packed on, in shelves. The fonts of one graphics share them:
// each font shows only a few hundred glyphs, so pages of their own would stay mostly empty while
// costing their whole size twice, here and in the driver.
class GlyphPages {
public:
    static constexpr int32_t kPageSide = 1024;

    struct Spot {
        std::shared_ptr<TextureData> page;
        int32_t x = 0;
        int32_t y = 0;
    };

    // Room for a glyph of this size, on a new page when the last is full; nullopt when no page
    // could hold it.
    std::optional<Spot> Place(int32_t width, int32_t height);
    // Whether there are more pages than the cache keeps (call between frames).
    bool TooMany() const;
    // Drops every page; the fonts forget the glyphs placed on them.
    void Clear();
    size_t PageCount() const { return pages_.size(); }

private:
    std::vector<std::shared_ptr<TextureData>> pages_;
    int32_t shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
};

}  // namespace eng::core
