#pragma once

#include "model/common/StageEvent.h"

namespace KwM::Game::Common {

// Rewinds the events back to the boss loop start while a boss still lives.
class StageEventBossLoopEnd : public StageEvent {
public:
    int32_t GetKind() const override { return kBossLoopEnd; }
};

}  // namespace KwM::Game::Common
