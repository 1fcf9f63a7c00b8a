#pragma once

#include "model/common/StageEvent.h"

namespace KwM::Game::Common {

// Raises the server world's level counter once.
class StageEventAddLevel : public StageEvent {
public:
    bool once = false;

    int32_t GetKind() const override { return kAddLevel; }
};

}  // namespace KwM::Game::Common
