#pragma once

#include "model/stage/StageEvent.h"

namespace KwM::Game::Common {

// Marks where a boss loop begins: a rewind stops here.
class StageEventBossLoopStart : public StageEvent {
public:
    int32_t GetKind() const override { return kBossLoopStart; }

protected:
    // Marks where a boss loop begins: done at its first update, active or not.
    void Step(SWorld&, int32_t) override { done = true; }
};

}  // namespace KwM::Game::Common
