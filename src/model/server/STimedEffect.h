#pragma once

#include <cstdint>

#include "model/common/ReferenceObject.h"

namespace KwM::Game {

// What every timed effect of the server world counts: its remaining frames, and the visual type
// that the clients' views count while it lasts (0 for none).
class STimedEffect : public ReferenceObject {
public:
    STimedEffect() = default;
    STimedEffect(int32_t frames, uint8_t visualType) : remainingFrames(frames), visualType(visualType) {}

    virtual int32_t GetRemainingFrames() const { return remainingFrames; }
    virtual void SetRemainingFrames(int32_t frames) { remainingFrames = frames; }
    virtual int32_t AddFrames(int32_t frames)
    {
        remainingFrames += frames;
        return frames;
    }

    int32_t remainingFrames = 0;
    uint8_t visualType = 0;
};

}  // namespace KwM::Game
