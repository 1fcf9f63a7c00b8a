#pragma once

#include <cstdint>
#include <string>

// What the traps' timed effects on characters share.
namespace KwM::Trap {

// The factor a slowing coefficient puts on a character's speed. A coefficient below 1 slows by its
// distance from 1 scaled by the character's susceptibility, never past a stop; a coefficient of 0,
// or of 1 and more, applies as it is.
inline float SlowFactor(float coefficient, float susceptibility)
{
    if (coefficient < 1.0f && coefficient != 0.0f) {
        const float factor = 1.0f - (1.0f - coefficient) * susceptibility;
        return factor > 0.0f ? factor : 0.0f;
    }
    return coefficient;
}

// A trap meeting a character, in either world: one that holds the trap's effect only has its
// frames renewed, any other is offered a new effect from `make` (a dead character refuses it).
// Whether a new effect was taken.
template <class Character, class Make>
bool RenewOrAdd(Character& character, const std::string& name, int32_t frames, Make make)
{
    if (auto* held = character.FindAffecter(name)) {
        held->SetRemainingFrames(frames);
        return false;
    }
    const auto added = make();
    added->SetRemainingFrames(frames);
    return character.AddAffecter(name, added.get());
}

}  // namespace KwM::Trap
