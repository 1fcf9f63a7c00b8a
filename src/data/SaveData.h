#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "base/BinaryWriter.h"
#include "data/StageResult.h"

class CheckedReader;

// A heroine's best results on one stage.
struct HeroineBest {
    int32_t bestRank = 0;
    int32_t bestScore = 0;
    int32_t bestTicks = 214748364;  // 0x0CCCCCCC: no time yet
};

// The player's results and unlock bits for one stage id.
struct StageRecord {
    static constexpr int32_t kNoTime = 214748364;
    static constexpr int32_t kAvailableMask = 7;  // bits 1, 2 and 4 make a stage selectable

    bool cleared = false;
    int32_t bestRank = 0;  // 0 none, else 1-3
    int32_t unlockMask = 0;
    int32_t bestScore = 0;
    int32_t bestTicks = kNoTime;
    std::map<uint8_t, HeroineBest> heroineBests;
};

// The player's persistent progress, kept in "SaveData.dat": achievement counters, the last stage
// selection and loadout, unlocked heroines and traps, per-stage records, reinforcement levels and
// points, and the notices the menus still have to show. Main thread only.
class SaveData {
public:
    static constexpr int32_t kVersion = 9;
    static constexpr int32_t kEventCount = 20;
    static constexpr int32_t kMaxLevel = 5;
    using Levels = std::array<int32_t, 3>;

    enum class LoadResult { Loaded, Missing, Rejected, Newer };

    // The one record of the process.
    static SaveData& Instance();

    SaveData();

    // Where Save writes and Load reads; the empty path means the in-memory save buffer. A new path
    // saves again after StopSaving.
    void SetPath(std::string path);
    const std::string& Path() const { return path_; }
    const std::vector<uint8_t>& Buffer() const { return buffer_; }

    // Puts back the defaults of a new game; the stage selection and the room texts stay.
    void Reset();

    // Reads the save file (or buffer). A missing file keeps the record as it is. A file that is short, damaged or
    // cannot be read at all (a folder of that name, a FIFO, a read error) also keeps it and is moved aside to Path() +
    // ".bad", so that the next save cannot destroy the player's progress; when it cannot be moved, or is a link (a
    // dangling one too), saving stops instead and it stays. A file of a newer version of the game is left as it is and
    // saving stops (Newer). Each of these is told to the player (PlayerNotices) and on standard error.
    LoadResult Load();
    // Adopts the bytes when they are a complete save of a known version; false leaves the record.
    bool Read(std::span<const uint8_t> bytes);

    // Writes the record through a synced temporary file that replaces the old one, so a crash or
    // a power loss while saving leaves the previous save or the new one. A failure is reported on
    // standard error every time and told to the player once, until a save succeeds again. Every
    // change of the player's progress is saved at once with SaveData::Instance().Save(): a
    // recorded stage result, a committed loadout or upgrade. False, writing nothing, once saving
    // has stopped.
    bool Save();
    // Every later Save leaves the file alone; the record still changes in memory. For a save that
    // must not be overwritten, or a data folder another copy of the game writes.
    void StopSaving() { savingStopped_ = true; }
    bool IsSaving() const { return !savingStopped_; }
    // The record in the file format of the given version (the game writes kVersion; older versions
    // serve as test fixtures). The room password is always written empty.
    void Write(RTS::BinaryWriter& writer, int32_t version = kVersion) const;

    // Counts one event of counter 0-19 up to its limit; reaching a limit counts counter 0.
    void CountEvent(int32_t index);
    // Records a finished stage: unlocks, notices, first-clear counters, bests and points.
    void CheckAchievements(const KwM::Game::Common::StageResult& result);

    // True when the stage has a record with all three unlock bits: it can be selected.
    bool IsStageOpen(uint32_t stageId) const;
    bool IsStageCleared(uint32_t stageId) const { return IsStageOpen(stageId); }
    // The record's cleared flag when the stage is open, else false.
    bool GetClearedStageFlag(uint32_t stageId) const;

    // Player upgrades (ids 0-10) and traps: three level slots each, 0-5.
    Levels GetPlayerReinforceLevels(int32_t id) const;
    Levels GetTrapReinforceLevels(uint8_t kind) const;
    int32_t GetPlayerReinforceCost(int32_t id, int32_t slot) const;
    int32_t GetTrapReinforceCost(uint8_t kind, int32_t slot) const;
    // 0 possible, 1 too few points (tested first), 2 at the highest level.
    int32_t CanReinforcePlayer(int32_t id) const;
    int32_t CanReinforceTrap(uint8_t kind, int32_t slot) const;
    // Spends the points for one level (slot 0 for player upgrades); false when not possible.
    bool ReinforcePlayer(int32_t id);
    bool ReinforceTrap(uint8_t kind, int32_t slot);
    // Refunds every level bought and empties both level tables.
    void ResetReinforcements();

    std::array<int32_t, kEventCount> eventCounters{};
    std::array<int32_t, kEventCount> eventLimits{};
    uint8_t selectedHeroine = 5;
    std::array<uint8_t, 4> trapLoadout{2, 0, 0, 0};  // 0 is an empty slot
    int32_t selectedDifficulty = 1;
    char16_t selectedRoute = u'F';
    int32_t selectedChapter = 1;
    std::u16string roomName = u"Room";
    std::u16string roomPassword;  // kept for this run only, never written
    std::set<uint8_t> unlockedHeroines;
    std::set<uint8_t> unlockedTraps;
    std::map<uint32_t, StageRecord> stageRecords;
    // Keyed by player-upgrade id (0-10): the upgrade screens keep their levels here.
    std::map<int32_t, Levels> heroineLevels;
    std::map<uint8_t, Levels> trapLevels;
    int32_t reinforcePoints = 0;
    std::vector<uint8_t> newHeroineNotices;
    std::vector<uint8_t> newTrapNotices;
    std::vector<int32_t> messageNotices;
    bool lowResultNoticed = false;
    bool hardUnlockNoticed = false;
    bool routeTNoticed = false;

private:
    bool ReadFields(CheckedReader& reader);
    void KeepDamagedFile(const std::u16string& what);
    LoadResult KeepNewerFile();
    void RecordNotices(const KwM::Game::Common::StageResult& result);
    void RecordFirstClear(const KwM::Game::Common::StageResult& result);
    void RecordBests(const KwM::Game::Common::StageResult& result);
    void RebuildLoadout();

    std::string path_;
    std::vector<uint8_t> buffer_;
    bool savingStopped_ = false;
    bool saveFailing_ = false;  // the last save failed, and the player was told
};
