#include "battle/OpeningInput.h"

#include <algorithm>

namespace Kw::Game {
namespace {

bool Down(BattleAction action)
{
    return BattleInput::Pushed(action) || BattleInput::Held(action);
}

BattleAction ActionAt(size_t index)
{
    return static_cast<BattleAction>(index);
}

}  // namespace

void OpeningInput::Open(int32_t settleFrames)
{
    settleFrames_ = settleFrames;
    for (size_t i = 0; i < kActions; ++i) {
        ignored_[i] = Down(ActionAt(i));
    }
}

void OpeningInput::Update()
{
    settleFrames_ = std::max(settleFrames_ - 1, 0);
    for (size_t i = 0; i < kActions; ++i) {
        if (ignored_[i] && !Down(ActionAt(i))) {
            ignored_[i] = false;
        }
    }
}

bool OpeningInput::Pushed(BattleAction action) const
{
    return settleFrames_ == 0 && !ignored_[static_cast<size_t>(action)] && BattleInput::Pushed(action);
}

bool OpeningInput::Held(BattleAction action) const
{
    return !ignored_[static_cast<size_t>(action)] && BattleInput::Held(action);
}

}  // namespace Kw::Game
