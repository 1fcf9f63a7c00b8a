#pragma once

#include <bitset>
#include <cstdint>

#include "battle/BattleInput.h"

namespace Kw::Game {

// The input of a screen that opens over the fight (a conversation, the result): a button that was
// down when it opened counts only once it has been let go, and for the first frames no push counts
// at all, so that the clicks and keys of the fight do not pass it by unread.
class OpeningInput {
public:
    // Opens anew: for `settleFrames` frames from now nothing is pushed, and every action down now
    // stays ignored until its buttons are up.
    void Open(const InputDoor::LayerInput& input, int32_t settleFrames);
    // Once a frame after the opening one, before the actions are read.
    void Update(const InputDoor::LayerInput& input);

    bool Pushed(const InputDoor::LayerInput& input, BattleAction action) const;
    bool Held(const InputDoor::LayerInput& input, BattleAction action) const;

private:
    static constexpr size_t kActions = static_cast<size_t>(BattleAction::Aim) + 1;

    std::bitset<kActions> ignored_;
    int32_t settleFrames_ = 0;
};

}  // namespace Kw::Game
