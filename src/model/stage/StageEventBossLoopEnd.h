#pragma once

#include "model/stage/StageEvent.h"

namespace KwM::Game::Common {

// Rewinds the events back to the boss loop start while a boss still lives.
class StageEventBossLoopEnd : public StageEvent {
public:
    int32_t GetKind() const override { return kBossLoopEnd; }

protected:
    void Step(SWorld& world, int32_t lane) override;
};

}  // namespace KwM::Game::Common
