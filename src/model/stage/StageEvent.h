#pragma once

#include <cstdint>
#include <vector>

#include "base/BinaryWriter.h"
#include "model/common/ReferenceObject.h"
#include "model/stage/EnemyParameter.h"

namespace KwM::Game {
class SWorld;
}

namespace KwM::Game::Common {

class DataFileReader;
class Stage;
class StageEvent;

// The stage holds one reference of each of its events.
using StageEventPtr = ReferencePtr<StageEvent>;

// What reading an event record needs of the stage being loaded: its entrances and goals, which the
// record's indices must name, and its enemy parameter records.
struct StageEventReadContext {
    Stage& stage;
    const ParameterLookup& parameters;
};

// One scripted step of a stage's waves. An event waits until every event it names as a
// prerequisite is done, then waits its delay, then acts by its kind.
class StageEvent : public ReferenceObject {
public:
    enum Kind : int32_t {
        kEnemy = 0,
        kWaveStart = 1,
        kWaveEnd = 2,
        kAddLevel = 3,
        kLessThan = 4,
        kAlert = 5,
        kBossLoopStart = 6,
        kBossLoopEnd = 7,
        kKindCount = 8,
    };

    bool active = false;     // the delay after triggering has elapsed
    bool triggered = false;  // every prerequisite is done
    bool done = false;       // the event has finished its work
    int32_t tickCount = 0;   // ticks since the event triggered
    int32_t id = 0;
    int32_t delay = 0;  // ticks
    std::vector<int32_t> prerequisites;

    virtual int32_t GetKind() const = 0;

    // One server tick: the kind's own step, then Advance. `lane` names the list of the current
    // difficulty that holds the event.
    void Update(SWorld& world, int32_t lane);
    // Back to waiting: not triggered, not active, not done, no ticks counted.
    virtual void Reset();

    // The event of a kind with default fields; null for a kind outside 0-7.
    static StageEventPtr Create(int32_t kind);

    // One event record of a stage file. Null when the record is not valid; the reader then holds
    // the reason.
    static StageEventPtr Read(DataFileReader& in, StageEventReadContext& context);
    void Write(RTS::BinaryWriter& out, const Stage& stage) const;

protected:
    // What the kind does while active and not done; the default does nothing.
    virtual void Step(SWorld& world, int32_t lane) {}
    // Counts the delay once triggered; triggers once every prerequisite in the lane is done.
    void Advance(SWorld& world, int32_t lane);
    bool IsActing() const { return active && !done; }

    // The fields that follow the common part of the record, by kind.
    virtual void ReadFields(DataFileReader& in, StageEventReadContext& context) {}
    virtual void WriteFields(RTS::BinaryWriter& out, const Stage& stage) const {}

    // Files give times in seconds; a negative time or one beyond int32 ticks fails.
    static int32_t ReadSeconds(DataFileReader& in, const char* what);
    static void WriteSeconds(RTS::BinaryWriter& out, int32_t ticks);
    // An index that must name one of `count` entrances or goals.
    static int32_t ReadIndex(DataFileReader& in, const char* what, size_t count);
};

}  // namespace KwM::Game::Common
