#pragma once

#include "model/stage/StageEvent.h"

namespace KwM::Game::Common {

// Done once the players have started the wave, so the events behind it wait for them.
class StageEventWaveStart : public StageEvent {
public:
    int32_t GetKind() const override { return kWaveStart; }

protected:
    void Step(SWorld& world, int32_t lane) override;
};

}  // namespace KwM::Game::Common
