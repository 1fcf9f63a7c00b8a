#pragma once

#include "model/stage/StageEvent.h"

namespace KwM::Game::Common {

// Shows the players where enemies are about to enter.
class StageEventAlert : public StageEvent {
public:
    bool sent = false;
    int32_t entrance = 0;

    int32_t GetKind() const override { return kAlert; }

    void Reset() override;

protected:
    void Step(SWorld& world, int32_t lane) override;
    void ReadFields(DataFileReader& in, StageEventReadContext& context) override;
    void WriteFields(RTS::BinaryWriter& out, const Stage& stage) const override;
};

}  // namespace KwM::Game::Common
