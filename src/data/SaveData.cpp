/*
 * Applies the rules of progress in memory: what a finished stage unlocks, counts and earns, and
 * how the points are spent on levels and given back. A result passes a range check, then goes
 * through notices, unlock masks, first-clear counters and bests in that order, since the earlier
 * steps must still see whether the stage was cleared before. Rank gains add to reinforcePoints,
 * which the upgrade methods spend at step costs that a refund sums again. Nothing here writes a
 * file, so a caller has to save after a change.
 */
#include "data/SaveData.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <string>

#include "data/StageKey.h"

using KwM::Game::Common::StageResult;

namespace {

// By counter index. The first limit, 19, is the number of the other counters: CountEvent adds one
// to counter 0 each time another reaches its limit.
constexpr std::array<int32_t, SaveData::kEventCount> kEventLimits = {
    19, 23, 3, 23, 3, 23, 3, 1, 1, 1, 1, 1, 1, 1, 1, 500, 10000, 100, 100, 1};

// Counters of first clears, by route and difficulty class 0, 1, 2.
constexpr int32_t kRouteFClearCounters[3] = {5, 3, 1};
constexpr int32_t kRouteTClearCounters[3] = {6, 4, 2};
constexpr int32_t kAnyFirstClearCounter = 14;

// Menu notices: a result of rank 1 or less, a stage at difficulty 2 opened, route 'T' opened,
// and the first clear of the chapters that open the loadout and upgrade screens.
constexpr int32_t kLowResultNotice = 5;
constexpr int32_t kHardUnlockNotice = 6;
constexpr int32_t kRouteTNotice = 7;
struct ChapterNotice {
    int32_t chapter;
    int32_t notice;
};
// Each pair is chapter, then notice: the first clear of chapter 5 leaves notice 2.
constexpr ChapterNotice kChapterNotices[] = {{5, 2}, {6, 3}, {7, 4}, {4, 1}};

constexpr int32_t kHardDifficulty = 2;
constexpr size_t kMaxLoadoutRebuildTraps = 5;

const std::array<int32_t, 3>* FindLevels(const auto& table, auto key)
{
    const auto found = table.find(key);
    return found == table.end() ? nullptr : &found->second;
}

// Null levels and a slot outside 0-2 read as level 0, and the clamp keeps costs and refund loops
// within the five steps whatever the table holds.
int32_t LevelAt(const SaveData::Levels* levels, int32_t slot)
{
    return levels && slot >= 0 && slot < 3 ? std::clamp((*levels)[slot], 0, SaveData::kMaxLevel) : 0;
}

// The price of the step from `level` to the next: the five player steps cost 1, 2, 3, 4 and 5
// points, the five trap steps 2, 5, 8, 11 and 14.
int32_t PlayerStepCost(int32_t level) { return level + 1; }
int32_t TrapStepCost(int32_t level) { return 3 * level + 2; }

// Too few points hides the highest level: a player upgrade at level 5 has a cost of 6, so 5 points
// give 1 and 6 points give 2.
int32_t Status(int32_t points, int32_t cost, int32_t level)
{
    if (points < cost) {
        return 1;
    }
    return level >= SaveData::kMaxLevel ? 2 : 0;
}

// What every level bought cost, summed step by step.
int64_t Refund(const auto& table, int32_t (*stepCost)(int32_t))
{
    int64_t refund = 0;
    for (const auto& [key, levels] : table) {
        for (int32_t slot = 0; slot < 3; ++slot) {
            // Level 2 was paid for by the steps from 0 and from 1, so a trap slot at 2 returns 2 +
            // 5 = 7 points.
            for (int32_t level = 0; level < LevelAt(&levels, slot); ++level) {
                refund += stepCost(level);
            }
        }
    }
    return refund;
}

// What a result may hold to be recorded. Online, every value of it comes from the hosting peer (the
// stage it started, the room's setups, its result command): out of range, it would give points
// never earned, or records and bests of stages and heroines that do not exist.
std::string ResultFault(const StageResult& result)
{
    const auto stageId = static_cast<uint32_t>(result.stageKey);
    if (!StageKey::IsStage(stageId)) {
        return "stage id " + std::to_string(stageId) + " is no stage";
    }
    if (result.rank < 0 || result.rank > StageResult::kBestRank) {
        return "rank " + std::to_string(result.rank) + " is not 0-3";
    }
    if (result.score < 0) {
        return "score " + std::to_string(result.score) + " is negative";
    }
    if (result.elapsedTicks < 0) {
        return "time " + std::to_string(result.elapsedTicks) + " is negative";
    }
    if (result.heroineKind >= KwM::Game::Common::kHeroineKindCount) {
        return "heroine " + std::to_string(result.heroineKind) + " is no heroine kind";
    }
    return {};
}

}  // namespace

SaveData& SaveData::Instance()
{
    static SaveData saveData;
    return saveData;
}

SaveData::SaveData() { Reset(); }

void SaveData::Reset()
{
    eventCounters.fill(0);
    eventLimits = kEventLimits;
    selectedHeroine = 5;
    trapLoadout = {2, 0, 0, 0};
    selectedDifficulty = 1;
    unlockedHeroines = {5};
    unlockedTraps = {2};
    stageRecords.clear();
    for (const int32_t difficulty : {0, 1}) {
        stageRecords[StageKey::Make(u'F', 1, difficulty)].unlockMask = StageRecord::kAvailableMask;
    }
    heroineLevels.clear();
    trapLevels.clear();
    reinforcePoints = 0;
    newHeroineNotices.clear();
    newTrapNotices.clear();
    messageNotices = {0};
    lowResultNoticed = false;
    hardUnlockNoticed = false;
    routeTNoticed = false;
}

void SaveData::CountEvent(int32_t index)
{
    // The index may come from the hosting peer's achievement command.
    if (index < 0 || index >= kEventCount) {
        std::fprintf(stderr, "SaveData: there is no event counter %d; nothing is counted\n", index);
        return;
    }
    const int32_t old = eventCounters[index];
    // A counter read from a file can hold any value, so the largest is not incremented past the
    // int32 range.
    eventCounters[index] = old < std::numeric_limits<int32_t>::max() ? old + 1 : old;
    // Only the step onto the limit counts counter 0: with limit 3, going from 2 to 3 does, while a
    // later event reaches 4 and is cut back to 3 below. When counter 0 itself fills, it calls
    // itself once, and that call ends because the old value is no longer under the limit.
    if (old < eventLimits[index] && eventCounters[index] >= eventLimits[index]) {
        CountEvent(0);
    }
    eventCounters[index] = std::min(eventCounters[index], eventLimits[index]);
}

void SaveData::CheckAchievements(const StageResult& result)
{
    if (const std::string fault = ResultFault(result); !fault.empty()) {
        std::fprintf(stderr, "SaveData: a stage result is not recorded: its %s\n", fault.c_str());
        return;
    }
    // A cleared stage with a low rank leaves the notice and is still recorded; one not cleared
    // ends here, with no unlocks, counters or points.
    if (result.rank <= 1 || !result.cleared) {
        if (!lowResultNoticed) {
            messageNotices.push_back(kLowResultNotice);
            lowResultNoticed = true;
        }
        if (!result.cleared) {
            return;
        }
    }
    // RecordBests sets the cleared flag that RecordNotices and RecordFirstClear read, so it has to
    // come after them; run earlier, no clear would look like a first one.
    RecordNotices(result);
    for (const auto& unlock : result.unlockedStages) {
        // Bits add up over results: a mask of 3 that receives 4 becomes 7 and the stage opens.
        stageRecords[static_cast<uint32_t>(unlock.stageKey)].unlockMask |= unlock.mask;
    }
    RecordFirstClear(result);
    RecordBests(result);
    if (unlockedHeroines.size() == 1) {
        selectedHeroine = *unlockedHeroines.begin();
    }
    // While at most five kinds are unlocked, each recorded clear replaces the loadout, a player's
    // own choice included; from the sixth kind on it is left alone.
    if (unlockedTraps.size() <= kMaxLoadoutRebuildTraps) {
        RebuildLoadout();
    }
}

void SaveData::RecordNotices(const StageResult& result)
{
    const auto opens = [&](auto test) {
        return std::any_of(result.unlockedStages.begin(), result.unlockedStages.end(),
                           [&](const auto& unlock) { return test(static_cast<uint32_t>(unlock.stageKey)); });
    };
    if (!hardUnlockNoticed && opens([](uint32_t id) { return StageKey::Difficulty(id) == kHardDifficulty; })) {
        messageNotices.push_back(kHardUnlockNotice);
        hardUnlockNoticed = true;
    }
    if (!routeTNoticed && opens([](uint32_t id) { return StageKey::Route(id) == u'T'; })) {
        messageNotices.push_back(kRouteTNotice);
        routeTNoticed = true;
    }
    for (const uint8_t kind : result.unlockedHeroines) {
        if (unlockedHeroines.insert(kind).second) {
            newHeroineNotices.push_back(kind);
        }
    }
    for (const uint8_t kind : result.unlockedTraps) {
        if (unlockedTraps.insert(kind).second) {
            newTrapNotices.push_back(kind);
        }
    }
    const auto stageId = static_cast<uint32_t>(result.stageKey);
    for (const auto& [chapter, notice] : kChapterNotices) {
        // Difficulties 0 and 1 share one notice: having cleared either keeps the other from
        // repeating it. The lookups by operator[] may add empty records, whose mask of 0 leaves
        // the stages closed.
        if (StageKey::Route(stageId) == u'F' && StageKey::Chapter(stageId) == chapter &&
            StageKey::Difficulty(stageId) <= 1 && !stageRecords[StageKey::Make(u'F', chapter, 0)].cleared &&
            !stageRecords[StageKey::Make(u'F', chapter, 1)].cleared) {
            messageNotices.push_back(notice);
        }
    }
}

void SaveData::RecordFirstClear(const StageResult& result)
{
    const auto stageId = static_cast<uint32_t>(result.stageKey);
    if (stageRecords[stageId].cleared) {
        return;
    }
    // Counted before the class is tested, so a first clear with a class outside 0-2 still counts
    // here but in no route counter.
    CountEvent(kAnyFirstClearCounter);
    if (result.difficultyClass < 0 || result.difficultyClass > 2) {
        return;
    }
    switch (StageKey::Route(stageId)) {
    case u'F': CountEvent(kRouteFClearCounters[result.difficultyClass]); break;
    case u'T': CountEvent(kRouteTClearCounters[result.difficultyClass]); break;
    default: break;
    }
}

void SaveData::RecordBests(const StageResult& result)
{
    auto& record = stageRecords[static_cast<uint32_t>(result.stageKey)];
    record.cleared = true;
    record.bestScore = std::max(record.bestScore, result.score);
    record.bestTicks = std::min(record.bestTicks, result.elapsedTicks);
    auto& best = record.heroineBests[result.heroineKind];
    best.bestRank = std::max(best.bestRank, result.rank);
    best.bestScore = std::max(best.bestScore, result.score);
    best.bestTicks = std::min(best.bestTicks, result.elapsedTicks);
    // Each rank step ever reached on a stage gives one point: at most three a stage, whatever rank
    // a damaged file left in the record; the sum stops at the largest count rather than wrapping.
    const int32_t reached = std::clamp(record.bestRank, 0, StageResult::kBestRank);
    // Only the gain is paid: rank 3 after rank 1 adds 2 points, and rank 2 after that adds none.
    if (result.rank > reached) {
        reinforcePoints = static_cast<int32_t>(
            std::min<int64_t>(int64_t{reinforcePoints} + (result.rank - reached), std::numeric_limits<int32_t>::max()));
        record.bestRank = result.rank;
    }
}

void SaveData::RebuildLoadout()
{
    trapLoadout.fill(0);
    size_t slot = 0;
    // The set runs in ascending order, so kinds 2, 4 and 7 give {2, 4, 7, 0}; beyond four, the
    // highest kinds are left out.
    for (const uint8_t kind : unlockedTraps) {
        if (kind != 0 && slot < trapLoadout.size()) {
            trapLoadout[slot++] = kind;
        }
    }
}

bool SaveData::IsStageOpen(uint32_t stageId) const
{
    const auto found = stageRecords.find(stageId);
    return found != stageRecords.end() && found->second.unlockMask >= StageRecord::kAvailableMask;
}

bool SaveData::GetClearedStageFlag(uint32_t stageId) const
{
    return IsStageOpen(stageId) && stageRecords.at(stageId).cleared;
}

SaveData::Levels SaveData::GetPlayerReinforceLevels(int32_t id) const
{
    const auto* levels = FindLevels(heroineLevels, id);
    return levels ? *levels : Levels{};
}

SaveData::Levels SaveData::GetTrapReinforceLevels(uint8_t kind) const
{
    const auto* levels = FindLevels(trapLevels, kind);
    return levels ? *levels : Levels{};
}

int32_t SaveData::GetPlayerReinforceCost(int32_t id, int32_t slot) const
{
    return PlayerStepCost(LevelAt(FindLevels(heroineLevels, id), slot));
}

int32_t SaveData::GetTrapReinforceCost(uint8_t kind, int32_t slot) const
{
    return TrapStepCost(LevelAt(FindLevels(trapLevels, kind), slot));
}

int32_t SaveData::CanReinforcePlayer(int32_t id) const
{
    return Status(reinforcePoints, GetPlayerReinforceCost(id, 0), LevelAt(FindLevels(heroineLevels, id), 0));
}

int32_t SaveData::CanReinforceTrap(uint8_t kind, int32_t slot) const
{
    return Status(reinforcePoints, GetTrapReinforceCost(kind, slot), LevelAt(FindLevels(trapLevels, kind), slot));
}

bool SaveData::ReinforcePlayer(int32_t id)
{
    if (CanReinforcePlayer(id) != 0) {
        return false;
    }
    // Paid before the level rises, as the cost follows the stored level: after the increment the
    // first step would cost 2 instead of 1.
    reinforcePoints -= GetPlayerReinforceCost(id, 0);
    heroineLevels[id][0] += 1;
    return true;
}

bool SaveData::ReinforceTrap(uint8_t kind, int32_t slot)
{
    // The slot is tested first: LevelAt reads a wrong one as level 0, so CanReinforceTrap could
    // allow it and the increment would land outside the array.
    if (slot < 0 || slot >= 3 || CanReinforceTrap(kind, slot) != 0) {
        return false;
    }
    reinforcePoints -= GetTrapReinforceCost(kind, slot);
    trapLevels[kind][slot] += 1;
    return true;
}

void SaveData::ResetReinforcements()
{
    // Summed in 64 bits and before the tables are emptied; the result is then held at the int32
    // maximum.
    const int64_t points =
        reinforcePoints + Refund(heroineLevels, PlayerStepCost) + Refund(trapLevels, TrapStepCost);
    heroineLevels.clear();
    trapLevels.clear();
    reinforcePoints = static_cast<int32_t>(std::min<int64_t>(points, std::numeric_limits<int32_t>::max()));
}
