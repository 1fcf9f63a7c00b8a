#pragma once

#include "model/stage/StageEvent.h"

namespace KwM::Game::Common {

// Done once no more than `threshold` enemies that count for the wave are left.
class StageEventLessThan : public StageEvent {
public:
    bool reached = false;
    int32_t threshold = 0;

    int32_t GetKind() const override { return kLessThan; }

    void Reset() override;

protected:
    void Step(SWorld& world, int32_t lane) override;
    void ReadFields(DataFileReader& in, StageEventReadContext& context) override;
    void WriteFields(RTS::BinaryWriter& out, const Stage& stage) const override;
};

}  // namespace KwM::Game::Common
