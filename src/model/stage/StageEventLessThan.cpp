#include "model/stage/StageEventLessThan.h"

#include <string>

#include "model/common/DataFileReader.h"

namespace KwM::Game::Common {

void StageEventLessThan::ReadFields(DataFileReader& in, StageEventReadContext&)
{
    threshold = in.ReadInt32("an enemy threshold");
    if (threshold < 0) {
        // No number of enemies is at or below it: the wave would never go on.
        in.Fail("negative enemy threshold " + std::to_string(threshold));
    }
}

void StageEventLessThan::WriteFields(RTS::BinaryWriter& out, const Stage&) const
{
    out.WriteInt32(threshold);
}

}  // namespace KwM::Game::Common
