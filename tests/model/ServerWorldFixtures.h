#pragma once

#include <string>
#include <vector>

#include "model/factory/Generator.h"
#include "model/server/SEnemy.h"
#include "model/server/SPlayer.h"
#include "model/server/STrap.h"
#include "model/server/SWorld.h"
#include "model/server/ServerBullet.h"
#include "model/stage/Stage.h"
#include "model/stage/StageUserParameter.h"

// Small server objects and stages for the world's tests: test-only kinds registered on a world's
// factory, and stages drawn as text.
namespace KwM::Game::Testing {

class TestHeroine : public SPlayer {
public:
    uint8_t GetPlayerKind() const override { return 0; }
};

class TestEnemy : public SEnemy {
public:
    uint8_t GetEnemyKind() const override { return 0; }
};

// A bullet of the kind the test chooses that counts the characters it hit.
class TestBullet : public ServerBullet {
public:
    uint8_t GetBulletKind() const override { return kind; }
    void OnHit(SCharactor&) override { ++onHitCalls; }

    uint8_t kind = 1;
    int32_t onHitCalls = 0;
};

// The outgoing events of the world of one command class, in queue order.
template <class T>
std::vector<const T*> SentBy(const SWorld& world)
{
    std::vector<const T*> found;
    for (const auto& command : world.GetOutgoingEvents()) {
        if (const T* typed = CommandCast<T>(command.get())) found.push_back(typed);
    }
    return found;
}

// A trap whose shape and cost the test chooses.
class TestTrap : public STrap {
public:
    uint8_t GetTrapKind() const override { return 1; }
    ReferencePtr<SEnemy> MakeSummonedEnemy() override
    {
        if (!summoner) return nullptr;
        auto enemy = MakeReference<TestEnemy>();
        enemy->placementRadius = summonRadius;
        return enemy;
    }

    float summonRadius = 7.0f;
};

inline ReferencePtr<TestTrap> MakeTrap(int32_t cost, bool tower = false, bool summoner = false)
{
    auto trap = MakeReference<TestTrap>();
    trap->cost = cost;
    trap->tower = tower;
    trap->summoner = summoner;
    return trap;
}

// One character a tile: '.' ground (route key A 1), '#' wall, 'o' pit, '~' special ground
// (flag 5), 'x' obstacle, 'X' blocking obstacle.
inline ReferencePtr<Common::Stage> MakeStage(const std::vector<std::string>& rows, int32_t maxLife = 20,
                                             int32_t money = 300)
{
    auto stage = MakeReference<Common::Stage>();
    stage->gridHeight = static_cast<int32_t>(rows.size());
    stage->gridWidth = static_cast<int32_t>(rows[0].size());
    for (const std::string& row : rows) {
        for (const char c : row) {
            Common::StageCell cell;
            cell.valueA = 1;
            switch (c) {
            case '#': cell.type = Common::StageCell::kWall; break;
            case 'o': cell.type = Common::StageCell::kPit; break;
            case '~': cell.type = Common::StageCell::kSpecialGround; cell.flag = 5; break;
            case 'x': cell.type = Common::StageCell::kObstacle; break;
            case 'X': cell.type = Common::StageCell::kBlockingObstacle; break;
            default: cell.type = Common::StageCell::kGround; break;
            }
            stage->cells.push_back(cell);
        }
    }
    for (auto& difficulty : stage->difficulties) {
        difficulty.maxLife = maxLife;
        difficulty.money = money;
    }
    stage->startPoints.push_back({16.0f, 16.0f});
    stage->entrances.push_back({0.0f, 0.0f, 32.0f, 32.0f});
    stage->goals.push_back({48.0f, 48.0f});
    stage->storyHeroine = Common::Stage::kKeepChosenHeroine;
    return stage;
}

inline ReferencePtr<Common::StageUserParameter> MakeSetups(size_t count)
{
    auto parameter = MakeReference<Common::StageUserParameter>();
    parameter->setups.resize(count);
    return parameter;
}

// A built world that is torn down at the end of the test, as the session does.
struct WorldHolder {
    ReferencePtr<SWorld> world = MakeReference<SWorld>();

    WorldHolder(Common::Stage& stage, Common::StageUserParameter& parameter)
    {
        world->Initialize(&stage, &parameter);
        world->SeedRandom(5489);
    }
    ~WorldHolder() { world->ResetStageEvents(); }

    SWorld::Field& field() const { return *world->GetField(0); }
};

// Whether a walker at the point stands over a pit, where it falls at its next step.
inline bool OverAPit(const SWorld& world, float x, float z, bool flying)
{
    const Common::StageCell* cell = world.GetCellAt(x, z);
    return !flying && cell != nullptr && cell->type == Common::StageCell::kPit;
}

inline float Centre(int32_t tile)
{
    return tile * 32.0f + 16.0f;
}

}  // namespace KwM::Game::Testing

#include <filesystem>
#include <fstream>
#include <iterator>

#include "model/common/DataFileNames.h"

namespace KwM::Game::Testing {

constexpr uint32_t StageId(char16_t route, uint32_t chapter, uint32_t difficulty = 0)
{
    return static_cast<uint32_t>(route) << 16 | chapter << 8 | difficulty;
}

// A stage of the generated demo data, read as the stage callback reads it; null when missing.
inline ReferencePtr<Common::Stage> LoadDemoStage(uint32_t stageId)
{
    for (const auto& name : Common::DataFileNames::StageFiles(stageId)) {
        std::ifstream in(std::filesystem::path(KW_DEMO_DATA_DIR) / name, std::ios::binary);
        if (!in) continue;
        const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        auto stage = MakeReference<Common::Stage>();
        stage->stageId = static_cast<int32_t>(stageId);
        if (stage->Load(bytes)) return stage;
    }
    return nullptr;
}

}  // namespace KwM::Game::Testing
