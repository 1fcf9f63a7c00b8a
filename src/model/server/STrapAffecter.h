#pragma once

#include <cstdint>

#include "model/common/ReferenceObject.h"

namespace KwM::Game {

class STrap;

// A timed effect on a server trap, kept under a name; applied once per tick and dropped when its
// frames have run out. A visual type other than 0 is counted by the clients' views.
class STrapAffecter : public ReferenceObject {
public:
    STrapAffecter() = default;
    STrapAffecter(int32_t frames, uint8_t visualType) : remainingFrames(frames), visualType(visualType) {}

    virtual int32_t GetRemainingFrames() const { return remainingFrames; }
    virtual void SetRemainingFrames(int32_t frames) { remainingFrames = frames; }
    virtual int32_t AddFrames(int32_t frames)
    {
        remainingFrames += frames;
        return frames;
    }
    virtual void Apply(STrap& owner) {}

    int32_t remainingFrames = 0;
    uint8_t visualType = 0;
};

}  // namespace KwM::Game
