#pragma once

#include "model/stage/StageEvent.h"

namespace KwM::Game::Common {

// Raises the server world's level counter once.
class StageEventAddLevel : public StageEvent {
public:
    bool once = false;

    int32_t GetKind() const override { return kAddLevel; }
    void Reset() override;

protected:
    void Step(SWorld& world, int32_t lane) override;
};

}  // namespace KwM::Game::Common
