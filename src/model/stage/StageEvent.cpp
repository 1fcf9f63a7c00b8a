/*
 * Turns the event records of a stage file into event objects and back. Read picks the object by
 * kind, fills the common fields and lets the kind's ReadFields take the rest; Write puts the same
 * fields out in the same order, so the two must change together. Errors collect in the reader, and
 * times are seconds in the file but ticks in memory.
 */
#include "model/stage/StageEvent.h"

#include <algorithm>
#include <limits>
#include <string>

#include "model/common/DataFileReader.h"
#include "model/stage/StageEventAddLevel.h"
#include "model/stage/StageEventAlert.h"
#include "model/stage/StageEventBossLoopEnd.h"
#include "model/stage/StageEventBossLoopStart.h"
#include "model/stage/StageEventEnemy.h"
#include "model/stage/StageEventLessThan.h"
#include "model/stage/StageEventWaveEnd.h"
#include "model/stage/StageEventWaveStart.h"

namespace KwM::Game::Common {

namespace {

constexpr int32_t kTicksPerSecond = 60;

template <class T>
StageEventPtr Make()
{
    return MakeReference<T>();
}

using Creator = StageEventPtr (*)();

// Indexed by kind.
const Creator kCreators[StageEvent::kKindCount] = {
    Make<StageEventEnemy>,    Make<StageEventWaveStart>,     Make<StageEventWaveEnd>,
    Make<StageEventAddLevel>, Make<StageEventLessThan>,      Make<StageEventAlert>,
    Make<StageEventBossLoopStart>, Make<StageEventBossLoopEnd>,
};

}  // namespace

StageEventPtr StageEvent::Create(int32_t kind)
{
    // Keeps the index below inside the table, whose rows must stay in the order of the Kind
    // values.
    if (kind < 0 || kind >= kKindCount) {
        return nullptr;
    }
    return kCreators[kind]();
}

StageEventPtr StageEvent::Read(DataFileReader& in, StageEventReadContext& context)
{
    // The cast drops the upper three bytes, so 261 (0x105) reads as kind 5.
    const int32_t kind = static_cast<uint8_t>(in.ReadInt32("an event kind"));  // the low byte is the kind
    auto event = Create(kind);
    if (!event) {
        in.Fail("unknown event kind " + std::to_string(kind));
        return nullptr;
    }
    event->id = in.ReadInt32("an event id");
    event->delay = ReadSeconds(in, "an event delay");
    const int32_t count = in.ReadCount(4, "event prerequisites");
    event->prerequisites.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        event->prerequisites.push_back(in.ReadInt32("an event prerequisite"));
    }
    if (std::find(event->prerequisites.begin(), event->prerequisites.end(), event->id) != event->prerequisites.end()) {
        // It would wait for itself for ever.
        in.Fail("event " + std::to_string(event->id) + " names itself as a prerequisite");
    }
    event->ReadFields(in, context);
    // Reading runs on after a failure, so this one check covers the common fields and those of the
    // kind; a half-filled event is dropped here.
    if (in.Failed()) {
        return nullptr;
    }
    return event;
}

void StageEvent::Write(RTS::BinaryWriter& out, const Stage& stage) const
{
    out.WriteInt32(GetKind());
    out.WriteInt32(id);
    WriteSeconds(out, delay);
    out.WriteInt32(static_cast<int32_t>(prerequisites.size()));
    for (const int32_t prerequisite : prerequisites) {
        out.WriteInt32(prerequisite);
    }
    WriteFields(out, stage);
}

int32_t StageEvent::ReadSeconds(DataFileReader& in, const char* what)
{
    const int32_t seconds = in.ReadInt32(what);
    // The limit is 35791394 seconds, which makes 2147483640 ticks; one second more would overflow
    // int32.
    if (seconds < 0 || seconds > std::numeric_limits<int32_t>::max() / kTicksPerSecond) {
        in.Fail(std::string(what) + " of " + std::to_string(seconds) + " seconds is out of range");
        return 0;
    }
    return seconds * kTicksPerSecond;
}

void StageEvent::WriteSeconds(RTS::BinaryWriter& out, int32_t ticks)
{
    // Whole seconds only: 90 ticks are written as 1. Times that came from ReadSeconds are
    // multiples of 60 and survive unchanged.
    out.WriteInt32(ticks / kTicksPerSecond);
}

int32_t StageEvent::ReadIndex(DataFileReader& in, const char* what, size_t count)
{
    const int32_t index = in.ReadInt32(what);
    // An earlier failure skips the range test. With a count of 0 no index passes, and a bad index
    // is still returned, so callers must ask the reader.
    if (!in.Failed() && (index < 0 || static_cast<size_t>(index) >= count)) {
        in.Fail(std::string(what) + " " + std::to_string(index) + " names none of the stage's " +
                std::to_string(count));
    }
    return index;
}

}  // namespace KwM::Game::Common
