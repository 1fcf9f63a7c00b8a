#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "base/BinaryWriter.h"
#include "model/stage/EnemyParameter.h"
#include "model/stage/StageEvent.h"

namespace KwM::Game {
class SWorld;
}

namespace KwM::Game::Common {

class DataFileReader;

// Positions and sizes are in model units: 32 to a tile, a tile's centre at tile * 32 + 16.
struct StagePoint {
    float x = 0.0f;
    float y = 0.0f;
};

struct StageRect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
};

struct PlacedTrap {
    int32_t tileX = 0;
    int32_t tileY = 0;
    bool enabled[4] = {false, false, false, false};  // by difficulty
    int32_t direction = 0;                           // 0 facing +x, 1 +y, 2 -x, 3 -y
    uint8_t kind = 0;
};

struct WarpFloor {
    int32_t tileX = 0;
    int32_t tileY = 0;
    int32_t link = 0;
};

// A stage that clearing this one on `difficulty` makes available.
struct FollowUp {
    int32_t difficulty = 0;
    int32_t stageKey = 0;  // route letter << 16 | chapter << 8 | difficulty
    int32_t value = 7;
};

struct StageCell {
    enum Type : uint8_t {
        kGround = 0,
        kWall = 1,
        kPit = 2,
        kSpecialGround = 3,
        kObstacle = 4,
        kBlockingObstacle = 5,
        kTypeCount = 6,
    };

    uint8_t type = kGround;
    // The two halves of the tile's route key (A the low half): a character's path search only
    // crosses tiles of compatible routes.
    int32_t valueA = 0;
    int32_t valueB = 0;
    uint8_t flag = 0;
};

using StageEventLane = std::vector<StageEventPtr>;

struct StageDifficulty {
    int32_t maxLife = 0;
    int32_t money = 0;
    int32_t waveCount = 0;  // the wave-end events of the first lane
    std::vector<StageEventLane> lanes;
};

// One playable map with its waves, as loaded from a stage file. Both worlds build from the same
// bytes; the model does not change after loading except for the current difficulty and the run
// state of its events.
class Stage : public ReferenceObject {
public:
    static constexpr int32_t kOldestVersion = 1024;
    static constexpr int32_t kNewestVersion = 1037;
    static constexpr int32_t kMaxGridSize = 64;
    static constexpr int32_t kDifficultyCount = 4;
    static constexpr uint8_t kDefaultStoryHeroine = 23;  // no heroine
    static constexpr uint8_t kLastStoryHeroine = 21;     // the last heroine kind that replaces player 0's
    static constexpr uint8_t kKeepChosenHeroine = 0x80;
    static constexpr float kUnitsPerTile = 32.0f;

    std::array<StageDifficulty, kDifficultyCount> difficulties;
    uint8_t storyHeroine = kDefaultStoryHeroine;  // player 0's heroine until the selection is done
    std::vector<StagePoint> startPoints;          // by player number
    std::vector<StageRect> entrances;
    std::vector<StagePoint> goals;
    std::vector<PlacedTrap> placedTraps;
    std::vector<WarpFloor> warpFloors;
    std::map<int32_t, std::u16string> conversations;  // script name by wave index
    std::vector<uint8_t> heroineUnlocks1;
    std::vector<uint8_t> trapUnlocks1;
    std::vector<uint8_t> heroineUnlocks2;
    std::vector<uint8_t> trapUnlocks2;
    std::vector<FollowUp> followUps;
    int32_t gridWidth = 0;
    int32_t gridHeight = 0;
    std::vector<StageCell> cells;  // row by row
    int32_t stageId = 0;
    int32_t currentDifficulty = 1;
    std::vector<EnemyParameter> enemyParameters;

    // Reads a stage file into the model. A file that is not valid (cut short, counts beyond its
    // bytes, a grid beyond 64 x 64, unknown tile, event, heroine, trap or enemy kinds, indices that
    // name no entrance or goal, positions off the grid, unsafe conversation names) leaves the model
    // empty and returns false; GetLoadError says why. Enemy parameter records are filled through
    // `parameters`, or from the process-wide parameter table when it is empty. The stage id and
    // the current difficulty are kept.
    bool Load(const std::vector<uint8_t>& bytes, const ParameterLookup& parameters = {});
    const std::string& GetLoadError() const { return loadError_; }

    // Writes the model in the file layout of `version` (kOldestVersion to kNewestVersion); times
    // are written in whole seconds.
    void Save(RTS::BinaryWriter& out, int32_t version) const;

    // The record index of an enemy parameter name, appending a record filled from `parameters` the
    // first time the name is used.
    int32_t AddEnemyParameter(const std::u16string& name, const ParameterLookup& parameters);

    // A player past the end of the list takes the last start point.
    const StagePoint& GetStartPoint(int32_t playerNumber) const;
    const StageCell& GetCell(int32_t x, int32_t y) const;
    StageDifficulty& GetCurrentDifficulty();

    // Wave operations on the first lane of the current difficulty.
    // Finishes the enemy and less-than events up to the next wave end, paying the money of the
    // enemies not yet spawned: the wave ends as soon as that wave end acts.
    void SkipToWaveEnd(SWorld& world);
    // Stops the enemy events still spawning and finishes the next wave end, paying its bonus.
    void CloseWave(SWorld& world, int32_t bonus);
    // Resets the events from the last one back to the latest boss loop start.
    void RewindBossLoop();
    // The entrances of the enemy events of wave `wave` (0 the first), each once, in event order.
    void GetWaveEntrances(std::vector<int32_t>& entrances, int32_t wave);
    // Marks the events of the first `waves` waves done, through their last wave end.
    void MarkWavesDone(int32_t waves);
    // Every event of the current difficulty back to waiting.
    void ResetEvents();

    // The key of a stage's loading picture ("UI/Loading/" + key + ".png"); empty for none.
    static std::u16string GetLoadingImageKey(char16_t routeLetter, int32_t chapter);

private:
    void Clear();
    void ReadHeader(DataFileReader& in, int32_t version);
    void ReadPlaces(DataFileReader& in, int32_t version);
    void ReadDifficulties(DataFileReader& in, const ParameterLookup& parameters);
    void ReadGrid(DataFileReader& in, int32_t version);
    void CheckPlacesOnGrid(DataFileReader& in) const;
    void CheckEventsCanFinish(DataFileReader& in, const StageEventLane& lane) const;
    StageEventLane& WaveLane();

    std::string loadError_;
    std::map<std::u16string, int32_t> parameterIndices_;  // enemy parameter record by name
};

}  // namespace KwM::Game::Common
