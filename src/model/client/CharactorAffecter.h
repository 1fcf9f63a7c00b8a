#pragma once

#include <cstdint>

#include "model/common/ReferenceObject.h"

namespace KwM::Game {

class Charactor;

// A client timed effect on a character, stored under its name. The client world makes them by the
// object-effect type of the server's increment commands; they last until the matching decrement.
class CharactorAffecter : public ReferenceObject {
public:
    // Lasts until the server's decrement removes it.
    static constexpr int32_t kUntilRemoved = 0x3FFFFFFF;

    virtual int32_t GetRemainingFrames() const { return remainingFrames; }
    virtual void SetRemainingFrames(int32_t frames) { remainingFrames = frames; }
    virtual int32_t AddFrames(int32_t frames)
    {
        remainingFrames += frames;
        return frames;
    }
    // Once per step, before the character acts.
    virtual void Apply(Charactor& character) {}
    virtual const char* GetName() const { return nullptr; }

    int32_t remainingFrames = 0;
    uint8_t visualAffecterType = 0;
    uint8_t objectAffecterType = 0;
};

// Frozen: an enemy cannot act and takes 0.3 more of every hit.
class CharactorIceAffecter : public CharactorAffecter {
public:
    CharactorIceAffecter() { remainingFrames = kUntilRemoved; }
    void Apply(Charactor& character) override;
    const char* GetName() const override { return "__Ice"; }
};

// Stunned: a heroine stands still, an enemy cannot act.
class CharactorStunAffecter : public CharactorAffecter {
public:
    CharactorStunAffecter() { remainingFrames = kUntilRemoved; }
    void Apply(Charactor& character) override;
    const char* GetName() const override { return "__Stun"; }
};

}  // namespace KwM::Game
