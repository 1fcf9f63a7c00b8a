/*
 * Handles the one int32 that follows the common part, the money bonus; it has no range check, so
 * negative values are accepted.
 */
#include "model/stage/StageEventWaveEnd.h"

#include "model/common/DataFileReader.h"

namespace KwM::Game::Common {

void StageEventWaveEnd::ReadFields(DataFileReader& in, StageEventReadContext&)
{
    moneyBonus = in.ReadInt32("a money bonus");
}

void StageEventWaveEnd::WriteFields(RTS::BinaryWriter& out, const Stage&) const
{
    out.WriteInt32(moneyBonus);
}

}  // namespace KwM::Game::Common
