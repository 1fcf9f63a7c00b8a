#pragma once

#include <cstdint>

#include "engine/TextureObject2D.h"

namespace Kw::Game {

// A mark on the minimap that blinks, 30 frames shown and 30 hidden, centred on its position.
class MinimapMark : public eng::TextureObject2D {
public:
    static constexpr int32_t kBlinkFrames = 30;

    int32_t GetFrame() const { return frame_; }

protected:
    explicit MinimapMark(const char16_t* picture) : picture_(picture) {}

    void SetUp() override;
    // Shows or hides the mark for the current frame count; the caller then counts the frame.
    void Blink();
    void CountFrame() { ++frame_; }

private:
    const char16_t* picture_;
    int32_t frame_ = 0;
};

}  // namespace Kw::Game
