/*
 * Filters battle input for a freshly opened screen. Open must come first, as it notes which
 * actions are down; Update then frees each one once it is up.
 */
#include "battle/OpeningInput.h"

#include <algorithm>

namespace Kw::Game {
namespace {

bool Down(const InputDoor::LayerInput& input, BattleAction action)
{
    return BattleInput::Pushed(input, action) || BattleInput::Held(input, action);
}

BattleAction ActionAt(size_t index)
{
    return static_cast<BattleAction>(index);
}

}  // namespace

void OpeningInput::Open(const InputDoor::LayerInput& input, int32_t settleFrames)
{
    settleFrames_ = settleFrames;
    for (size_t i = 0; i < kActions; ++i) {
        ignored_[i] = Down(input, ActionAt(i));
    }
}

void OpeningInput::Update(const InputDoor::LayerInput& input)
{
    // Opened with 2 settle frames, pushes count from the second Update on. The floor at 0 keeps
    // the test in Pushed true afterwards.
    settleFrames_ = std::max(settleFrames_ - 1, 0);
    for (size_t i = 0; i < kActions; ++i) {
        if (ignored_[i] && !Down(input, ActionAt(i))) {
            ignored_[i] = false;
        }
    }
}

bool OpeningInput::Pushed(const InputDoor::LayerInput& input, BattleAction action) const
{
    return settleFrames_ == 0 && !ignored_[static_cast<size_t>(action)] && BattleInput::Pushed(input, action);
}

bool OpeningInput::Held(const InputDoor::LayerInput& input, BattleAction action) const
{
    // Settle frames do not delay holding; only an action still ignored is blocked.
    return !ignored_[static_cast<size_t>(action)] && BattleInput::Held(input, action);
}

}  // namespace Kw::Game
