/*
 * Reads and writes what a spawn event adds to the common record, and refuses kinds the server
 * world cannot create. The file names the enemy parameters, while the event keeps an index into
 * the stage's own records.
 */
#include "model/stage/StageEventEnemy.h"

#include <string>

#include "model/common/DataFileReader.h"
#include "model/common/KindTable.h"
#include "model/stage/Stage.h"

namespace KwM::Game::Common {

bool StageEventEnemy::IsSpawnableKind(uint8_t kind)
{
    const KindRow* row = FindKind(KindFamily::kEnemy, kind);
    return row != nullptr && row->serverCreator;
}

void StageEventEnemy::ReadFields(DataFileReader& in, StageEventReadContext& context)
{
    enemyKind = static_cast<uint8_t>(in.ReadInt32("an enemy kind"));
    if (!in.Failed() && !IsSpawnableKind(enemyKind)) {
        in.Fail("enemy kind " + std::to_string(enemyKind) + " cannot be spawned by a stage");
    }
    const std::u16string parameterName = in.ReadString("an enemy parameter name");
    count = in.ReadInt32("an enemy count");
    if (count < 0) {
        in.Fail("negative enemy count " + std::to_string(count));
    }
    entrance = ReadIndex(in, "entrance", context.stage.entrances.size());
    goal = ReadIndex(in, "goal", context.stage.goals.size());
    duration = ReadSeconds(in, "a spawn duration");
    // Only a record valid so far may add to the stage's enemy parameters; otherwise parameterIndex
    // keeps its old value.
    if (!in.Failed()) {
        parameterIndex = context.stage.AddEnemyParameter(parameterName, context.parameters);
    }
}

void StageEventEnemy::WriteFields(RTS::BinaryWriter& out, const Stage& stage) const
{
    out.WriteInt32(enemyKind);
    // The name goes out instead of the index. An index still at -1 makes at() throw.
    out.WriteString(stage.enemyParameters.at(static_cast<size_t>(parameterIndex)).name);
    out.WriteInt32(count);
    out.WriteInt32(entrance);
    out.WriteInt32(goal);
    WriteSeconds(out, duration);
}

}  // namespace KwM::Game::Common
