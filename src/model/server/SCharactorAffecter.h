#pragma once

#include <cstdint>

#include "model/server/STimedEffect.h"

namespace KwM::Game {

class SCharactor;

// A timed effect on a server character, kept under a name. The character applies it once per tick
// and drops it when its frames have run out. A visual type other than 0 is counted by the clients'
// views; an object type other than 0 makes the clients create the client effect of that type.
class SCharactorAffecter : public STimedEffect {
public:
    SCharactorAffecter() = default;
    SCharactorAffecter(int32_t frames, uint8_t visualType, uint8_t objectType)
        : STimedEffect(frames, visualType), objectType(objectType)
    {
    }

    virtual void Apply(SCharactor& owner) {}

    uint8_t objectType = 0;
};

// Freezes an enemy: it may not act, does not move and takes 30 percent more damage.
class SCharactorIceAffecter : public SCharactorAffecter {
public:
    static constexpr const char* kName = "Ice";

    explicit SCharactorIceAffecter(int32_t frames) : SCharactorAffecter(frames, 1, 1) {}

    void Apply(SCharactor& owner) override;
};

// Marks a large boss as the middle boss for the rest of the battle; the clients show it.
class SCharacterMiddleBossAffecter : public SCharactorAffecter {
public:
    static constexpr const char* kName = "__MiddleBoss";

    SCharacterMiddleBossAffecter() : SCharactorAffecter(0x0CCCCCCC, 6, 0) {}
};

}  // namespace KwM::Game
