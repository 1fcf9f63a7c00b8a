#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/Types.h"
#include "engine/core/impl/DrawItem.h"

namespace eng::core {

// Where a scene's picture differs from the one drawn before it: the boxes of the draws that came,
// went or changed, old place and new. On a software driver a frame costs in proportion to the
// pixels drawn, so a screen where a few small things move (the title's snow) draws those few boxes
// again over the picture it keeps, not the whole picture. Whatever it cannot place (a text or a
// material draw that changed, a layer seen through a camera, draws whose order changed among
// themselves, a change of layers) makes the whole picture damaged, as does a frame that follows
// something other than the scene it remembers.
class FrameDamage {
public:
    // At most so many boxes; more are drawn as the one box around them all.
    static constexpr size_t kMostBoxes = 16;

    // The boxes of the picture to draw `frame` into over the picture of the frame given before, or
    // nothing when the whole picture must be drawn. `frame` is remembered for the next.
    std::optional<std::vector<RectI>> Next(const SceneFrame& frame);
    // The picture no longer holds the frame remembered: the next is drawn whole.
    void Forget() { drawn_.reset(); }

private:
    // A draw, or the start of a layer, by its digest, with the picture's box it covers (none for a
    // layer's start or a draw that cannot be placed).
    struct Mark {
        uint64_t digest = 0;
        std::optional<RectI> box;
    };
    using Marks = std::vector<Mark>;

    static Marks MarksOf(const SceneFrame& frame);
    static std::optional<std::vector<RectI>> Changed(const Marks& before, const Marks& now);

    std::optional<Marks> drawn_;
};

}  // namespace eng::core
