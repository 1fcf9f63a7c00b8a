/*
 * Handles the entrance index that follows the common part; the stage's entrances must be loaded
 * before its events for the check to pass.
 */
#include "model/stage/StageEventAlert.h"

#include "model/stage/Stage.h"

namespace KwM::Game::Common {

void StageEventAlert::ReadFields(DataFileReader& in, StageEventReadContext& context)
{
    entrance = ReadIndex(in, "entrance", context.stage.entrances.size());
}

void StageEventAlert::WriteFields(RTS::BinaryWriter& out, const Stage&) const
{
    out.WriteInt32(entrance);
}

}  // namespace KwM::Game::Common
