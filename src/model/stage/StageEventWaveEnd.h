#pragma once

#include "model/stage/StageEvent.h"

namespace KwM::Game::Common {

// Closes the running wave and pays its money bonus.
class StageEventWaveEnd : public StageEvent {
public:
    int32_t moneyBonus = 0;

    int32_t GetKind() const override { return kWaveEnd; }

protected:
    void Step(SWorld& world, int32_t lane) override;
    void ReadFields(DataFileReader& in, StageEventReadContext& context) override;
    void WriteFields(RTS::BinaryWriter& out, const Stage& stage) const override;
};

}  // namespace KwM::Game::Common
