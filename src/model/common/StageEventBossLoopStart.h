#pragma once

#include "model/common/StageEvent.h"

namespace KwM::Game::Common {

// Marks where a boss loop begins: a rewind stops here.
class StageEventBossLoopStart : public StageEvent {
public:
    int32_t GetKind() const override { return kBossLoopStart; }
};

}  // namespace KwM::Game::Common
