// The stage's operations on the run state of its wave events, and the load-time check that every
// event can finish.

#include <algorithm>
#include <map>
#include <string>

#include "model/common/DataFileReader.h"
#include "model/server/SWorld.h"
#include "model/stage/Stage.h"
#include "model/stage/StageEventEnemy.h"
#include "model/stage/StageEventLessThan.h"

namespace KwM::Game::Common {

// Only the difficulty's first lane carries waves. With no lanes, callers get one shared empty
// lane, so their loops simply do nothing.
StageEventLane& Stage::WaveLane()
{
    static StageEventLane noEvents;
    auto& lanes = GetCurrentDifficulty().lanes;
    return lanes.empty() ? noEvents : lanes.front();
}

// Finishes what stands before the next unfinished wave end: enemy events pay for the enemies they
// never spawned, and count checks pass at once. The wave end itself stays undone, because its own
// step must still raise the wave index and change the state.
void Stage::SkipToWaveEnd(SWorld& world)
{
    for (const StageEventPtr& event : WaveLane()) {
        if (event->done) continue;
        switch (event->GetKind()) {
        case StageEvent::kEnemy: static_cast<StageEventEnemy&>(*event).Skip(world); break;
        case StageEvent::kLessThan: event->done = true; break;
        case StageEvent::kWaveEnd: return;
        default: break;
        }
    }
}

// Called from the wave end's step, which does not set done itself: without the mark here it would
// fire again in the next wave. Enemy events left before it close without pay.
void Stage::CloseWave(SWorld& world, int32_t bonus)
{
    for (const StageEventPtr& event : WaveLane()) {
        if (event->done) continue;
        if (event->GetKind() == StageEvent::kEnemy) {
            event->done = true;
        } else if (event->GetKind() == StageEvent::kWaveEnd) {
            event->done = true;
            world.AddPoints(bonus, true);
            return;
        }
    }
}

// Walks back from the lane's end, so events behind the loop end, and the loop end itself, wait
// afresh too. The loop start keeps its state. An enemy event that has spawned a boss ignores the
// reset, so that boss is not spawned twice.
void Stage::RewindBossLoop()
{
    StageEventLane& lane = WaveLane();
    for (auto event = lane.rbegin(); event != lane.rend(); ++event) {
        if ((*event)->GetKind() == StageEvent::kBossLoopStart) return;
        (*event)->Reset();
    }
}

void Stage::GetWaveEntrances(std::vector<int32_t>& entrances, int32_t wave)
{
    entrances.clear();
    int32_t waveEnds = 0;
    for (const StageEventPtr& event : WaveLane()) {
        // Waves count from 0 in lane order: for wave 1 the first wave end brings the count to 1
        // and collecting begins, and the second makes it 2 and returns.
        if (event->GetKind() == StageEvent::kWaveEnd && ++waveEnds > wave) return;
        if (event->GetKind() != StageEvent::kEnemy || waveEnds != wave) continue;
        const int32_t entrance = static_cast<const StageEventEnemy&>(*event).entrance;
        if (std::find(entrances.begin(), entrances.end(), entrance) == entrances.end()) entrances.push_back(entrance);
    }
}

void Stage::MarkWavesDone(int32_t waves)
{
    // With 0 the count below would never match, and the whole lane would be marked done.
    if (waves <= 0) return;
    int32_t waveEnds = 0;
    for (const StageEventPtr& event : WaveLane()) {
        event->done = true;
        if (event->GetKind() == StageEvent::kWaveEnd && ++waveEnds == waves) return;
    }
}

void Stage::ResetEvents()
{
    for (auto& lane : GetCurrentDifficulty().lanes) {
        for (const StageEventPtr& event : lane) event->Reset();
    }
}

void Stage::CheckEventsCanFinish(DataFileReader& in, const StageEventLane& lane) const
{
    // An event waits for every event of each id it names. A ring of such waits would hold its
    // events, and every wave behind them, for ever. Events are released in waves, as their
    // prerequisites are; what is never released sits on a ring.
    std::multimap<int32_t, size_t> byId;
    for (size_t i = 0; i < lane.size(); ++i) byId.emplace(lane[i]->id, i);
    std::vector<int32_t> waiting(lane.size(), 0);
    std::vector<std::vector<size_t>> dependents(lane.size());
    for (size_t i = 0; i < lane.size(); ++i) {
        for (const int32_t id : lane[i]->prerequisites) {
            const auto [first, last] = byId.equal_range(id);
            for (auto found = first; found != last; ++found) {
                // Counts events, not ids: an id shared by two events adds 2, and an id that names
                // none adds nothing, just as at run time.
                ++waiting[i];
                dependents[found->second].push_back(i);
            }
        }
    }
    std::vector<size_t> ready;
    for (size_t i = 0; i < lane.size(); ++i) {
        if (waiting[i] == 0) ready.push_back(i);
    }
    size_t released = 0;
    while (!ready.empty()) {
        const size_t next = ready.back();
        ready.pop_back();
        ++released;
        for (const size_t dependent : dependents[next]) {
            if (--waiting[dependent] == 0) ready.push_back(dependent);
        }
    }
    if (released == lane.size()) return;
    for (size_t i = 0; i < lane.size(); ++i) {
        // The first event in lane order still waiting is reported, whether on the ring or behind
        // it.
        if (waiting[i] > 0) {
            in.Fail("event " + std::to_string(lane[i]->id) + " waits on a ring of prerequisites and can never run");
            return;
        }
    }
}

}  // namespace KwM::Game::Common
