// Plays a stage of the generated demo data headless, with players that place their traps along the
// enemies' way, start each wave after a short preparation and skip the conversations, and prints
// what happens: phases, waves, kills, escapes, money, life and the final rank.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "model/common/ClientCommands.h"
#include "model/common/ServerCommands.h"
#include "model/demo/StageScene.h"

using namespace KwM;
using namespace KwM::Game;

namespace {

constexpr int32_t kPreparationTicks = 120;
constexpr int32_t kTicksAfterResult = 60;
constexpr int32_t kTickLimit = 60 * 60 * 30;  // half an hour of play
constexpr size_t kTowersPerPreparation = 3;

// Wall tiles beside the ground, nearest to the point first: the places of tower traps.
std::vector<Common::StagePoint> TowerPlaces(const Common::Stage& stage, Common::StagePoint near)
{
    const auto isGround = [&](int32_t tx, int32_t ty) {
        return tx >= 0 && ty >= 0 && tx < stage.gridWidth && ty < stage.gridHeight &&
               stage.GetCell(tx, ty).type == Common::StageCell::kGround;
    };
    std::vector<Common::StagePoint> places;
    for (int32_t ty = 0; ty < stage.gridHeight; ++ty) {
        for (int32_t tx = 0; tx < stage.gridWidth; ++tx) {
            if (stage.GetCell(tx, ty).type != Common::StageCell::kWall) continue;
            if (isGround(tx - 1, ty) || isGround(tx + 1, ty) || isGround(tx, ty - 1) || isGround(tx, ty + 1)) {
                places.push_back({tx * 32.0f + 16.0f, ty * 32.0f + 16.0f});
            }
        }
    }
    const auto distance = [&](const Common::StagePoint& p) { return std::hypot(p.x - near.x, p.y - near.y); };
    std::stable_sort(places.begin(), places.end(), [&](const auto& a, const auto& b) { return distance(a) < distance(b); });
    return places;
}

// Each player in turn buys a tower of its first slot on the walls nearest the middle of the way from
// the first entrance to the first goal; the world refuses what the money does not cover.
void PlaceTraps(const SWorld& world, int32_t players, CommandList& commands)
{
    const Common::StagePoint goal = world.GetGoal(0);
    const Common::StageRect entrance = world.GetEntrance(0);
    const Common::StagePoint middle{(entrance.x + entrance.width / 2 + goal.x) / 2,
                                    (entrance.y + entrance.height / 2 + goal.y) / 2};
    const std::vector<Common::StagePoint> places = TowerPlaces(*world.GetStage(), middle);
    for (size_t i = 0; i < places.size() && i < kTowersPerPreparation; ++i) {
        auto command = Demo::MakeCommand<Command_C2S_AddTrap>();
        command->playerNumber = static_cast<int32_t>(i) % players;
        command->trapSlot = 0;
        command->x = places[i].x;
        command->y = places[i].y;
        command->facingX = 1.0f;
        commands.emplace_back(std::move(command));
    }
}

// The players' commands for the coming tick.
CommandList Script(const SWorld& world, int32_t players, int32_t preparationTicks)
{
    CommandList commands;
    if (world.gameState == kStateConversation) commands.emplace_back(Demo::MakeCommand<Command_C2S_EndConversation>());
    if (world.gameState != kStatePreparation) return commands;
    if (preparationTicks == 1) PlaceTraps(world, players, commands);
    if (preparationTicks == kPreparationTicks) {
        for (int32_t player = 0; player < players; ++player) {
            auto starting = Demo::MakeCommand<Command_C2S_Starting>();
            starting->playerNumber = player;
            commands.emplace_back(std::move(starting));
        }
    }
    return commands;
}

struct Watch {
    uint8_t state = 0;
    int32_t wave = 0;
    int32_t defeats = 0;
    int32_t money = 0;
    int32_t life = 0;
};

void Report(const Demo::StageScene& scene, Watch& seen)
{
    const SWorld& world = scene.World();
    const SWorld::Field& field = scene.Field();
    const double seconds = world.tickCount / 60.0;
    if (world.gameState != seen.state) {
        std::printf("%8.2f s  phase %s -> %s\n", seconds, Demo::PhaseName(seen.state), Demo::PhaseName(world.gameState));
    }
    if (world.waveIndex != seen.wave) std::printf("%8.2f s  wave %d finished\n", seconds, world.waveIndex);
    if (world.totalDefeats != seen.defeats) std::printf("%8.2f s  kills %d\n", seconds, world.totalDefeats);
    if (field.money != seen.money) std::printf("%8.2f s  money %d\n", seconds, field.money);
    if (field.life != seen.life) std::printf("%8.2f s  life %d (shield %d)\n", seconds, field.life, world.shield);
    seen = {world.gameState, world.waveIndex, world.totalDefeats, field.money, field.life};
    if (scene.Ticks() % 6 != 0) return;
    for (const auto& command : scene.LastBatch()) {
        if (const auto* escape = CommandCast<Command_S2C_Escape>(command.get())) {
            std::printf("%8.2f s  enemy %d escaped\n", seconds, escape->objectId);
        } else if (const auto* result = CommandCast<Command_S2C_DetermineStageResult>(command.get())) {
            std::printf("%8.2f s  result: %s, score %d, rank %d, %d ticks\n", seconds,
                        result->cleared ? "cleared" : "failed", result->score, result->rank, result->elapsedTicks);
        }
    }
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string data = argc > 1 && argv[1][0] != 0 ? argv[1] : KW_DEMO_DATA_DIR;
    const std::string key = argc > 2 ? argv[2] : "F02";
    const int32_t difficulty = argc > 3 ? std::atoi(argv[3]) : 0;
    const int32_t players = argc > 4 ? std::max(1, std::min(4, std::atoi(argv[4]))) : 1;
    int32_t stageId = 0;
    if (!Demo::ParseStageKey(key, difficulty, stageId)) {
        std::fprintf(stderr, "usage: stagerunner [data-dir] [stage like F02] [difficulty 0-3] [players 1-4]\n");
        return 2;
    }
    if (!Demo::LoadDemoParameters(data)) std::fprintf(stderr, "stagerunner: no parameter files under %s\n", data.c_str());
    std::string error;
    ReferencePtr<Common::Stage> stage = Demo::LoadStage(data, stageId, &error);
    if (!stage) {
        std::fprintf(stderr, "stagerunner: stage %s: %s\n", key.c_str(), error.c_str());
        return 1;
    }

    Demo::SceneSetup setup;
    setup.players = players;
    setup.difficulty = difficulty;
    Demo::StageScene scene(*stage, setup);
    std::printf("stage %s, difficulty %d, %d player(s), %d wave(s), life %d, money %d\n", key.c_str(), difficulty,
                players, stage->GetCurrentDifficulty().waveCount, scene.Field().life, scene.Field().money);
    Watch seen{scene.World().gameState, 0, 0, scene.Field().money, scene.Field().life};
    int32_t preparationTicks = 0;
    int32_t afterResult = -1;
    while (scene.Ticks() < kTickLimit && afterResult < kTicksAfterResult) {
        preparationTicks = scene.World().gameState == kStatePreparation ? preparationTicks + 1 : 0;
        scene.Tick(Script(scene.World(), players, preparationTicks));
        Report(scene, seen);
        const uint8_t state = scene.World().gameState;
        if (afterResult >= 0 || state == kStateCleared || state == kStateFailed) ++afterResult;
    }
    const SWorld& world = scene.World();
    if (world.gameState != kStateCleared && world.gameState != kStateFailed) {
        std::printf("no result after %d ticks (phase %s)\n", scene.Ticks(), Demo::PhaseName(world.gameState));
        return 1;
    }
    std::printf("final: %s, rank %d, life %d of %d, money %d, kills %d\n", Demo::PhaseName(world.gameState), world.rank,
                scene.Field().life, stage->GetCurrentDifficulty().maxLife, scene.Field().money, world.totalDefeats);
    return 0;
}
