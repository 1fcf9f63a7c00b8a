// Plays an offline game of a generated demo stage headless through the real sessions: the server
// session's world on its own thread, the client session's world mirroring it. The local heroine
// places a trap of her first slot near the first goal, skips each conversation and starts each
// wave; the run prints the client world's phases, money, life and counts, and the result.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include <unistd.h>

#include "data/SaveData.h"
#include "model/client/World.h"
#include "model/demo/StageScene.h"
#include "model/testing/StandInKinds.h"
#include "session/SessionSlots.h"
#include "session/testing/HostedRoom.h"

using namespace KwM;
using namespace KwM::Game;

namespace {

constexpr auto kTimeLimit = std::chrono::minutes(5);
// The client session updates once a frame, as under the presentation.
constexpr auto kFrame = std::chrono::microseconds(16667);

// Tries points round the first goal, nearest first, until the world accepts the trap of slot 0.
bool PlaceTrapNearFirstGoal(World& world)
{
    if (world.goals.empty() || world.localPlayerNumber < 0) return false;
    const Common::StagePoint goal = world.goals[0];
    for (float distance = World::kTileSize * 2; distance <= World::kTileSize * 8; distance += World::kTileSize) {
        for (int step = 0; step < 16; ++step) {
            const float angle = step * 3.14159265f / 8;
            const float x = goal.x + distance * std::cos(angle);
            const float y = goal.y + distance * std::sin(angle);
            if (world.AddTrap(world.localPlayerNumber, 0, x, y, 1.0f, 0.0f)) {
                std::printf("trap of slot 0 placed at (%.0f, %.0f)\n", x, y);
                return true;
            }
        }
    }
    std::printf("no place near the first goal takes the trap of slot 0\n");
    return false;
}

// The objects standing: a group keeps the slots of those that left, empty, for reuse.
int32_t CountOf(const World& world, ObjectType type)
{
    const auto& group = world.GetField(0)->Group(type);
    return static_cast<int32_t>(std::count_if(group.begin(), group.end(), [](const auto& object) { return object; }));
}

struct Watch {
    uint8_t phase = 0;
    int32_t money = 0;
    int32_t life = 0;
    int32_t enemies = 0;
    int32_t traps = 0;
};

void Report(const World& world, Watch& seen)
{
    const World::Field& field = *world.GetField(0);
    const Watch now{world.phase, field.money, field.life, CountOf(world, kObjectEnemy), CountOf(world, kObjectTrap)};
    const double seconds = world.stepCount / 60.0;
    if (now.phase != seen.phase) std::printf("%8.2f s  phase %s -> %s\n", seconds, Demo::PhaseName(seen.phase), Demo::PhaseName(now.phase));
    if (now.money != seen.money) std::printf("%8.2f s  money %d\n", seconds, now.money);
    if (now.life != seen.life) std::printf("%8.2f s  life %d\n", seconds, now.life);
    if (now.enemies != seen.enemies || now.traps != seen.traps) {
        std::printf("%8.2f s  enemies %d, traps %d\n", seconds, now.enemies, now.traps);
    }
    seen = now;
}

// The scripted player's part of one step: what a phase entered asks of her.
void Play(World& world, uint8_t enteredPhase, bool& trapTried)
{
    if (enteredPhase == kStateConversation) world.SendEndConversation();
    if (enteredPhase != kStatePreparation) return;
    if (!trapTried) {
        trapTried = true;
        PlaceTrapNearFirstGoal(world);
    }
    world.SendStarting();
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string data = argc > 1 && argv[1][0] != 0 ? argv[1] : KW_DEMO_DATA_DIR;
    const std::string key = argc > 2 ? argv[2] : "F02";
    const int32_t difficulty = argc > 3 ? std::atoi(argv[3]) : 0;
    int32_t stageId = 0;
    if (!Demo::ParseStageKey(key, difficulty, stageId)) {
        std::fprintf(stderr, "usage: offlinegame [data-dir] [stage like F02] [difficulty 0-3]\n");
        return 2;
    }
    if (!Demo::LoadDemoParameters(data)) std::fprintf(stderr, "offlinegame: no parameter files under %s\n", data.c_str());
    // A save file of its own, so that a run never touches a player's progress.
    const auto savePath = std::filesystem::temp_directory_path() / ("offlinegame" + std::to_string(::getpid()) + ".dat");
    SaveData::Instance().SetPath(savePath.string());
    Common::StageCallback::SetCurrent(Scenes::Testing::StageFilesUnder(data));
    Scenes::SetServerGameMaker(Scenes::Testing::DemoServerGames());
    Scenes::CurrentStageInPlay() = {static_cast<uint16_t>(key[0]), stageId >> 8 & 0xff, difficulty, false};

    int exitCode = 1;
    if (!Scenes::StartOfflineSession()) {
        std::fprintf(stderr, "offlinegame: the offline session of stage %s does not start\n", key.c_str());
    } else {
        Scenes::SceneGameClient& session = *Scenes::GetOfflineSession();
        World& world = *session.GetWorld();
        // Kinds without a client class of their own yet are mirrored by stand-ins.
        Testing::RegisterStandInKinds(*world.GetGenerator());
        bool gotResult = false;
        world.callbacks.stageResult = [&](Common::StageResult result) {
            gotResult = true;
            std::printf("%8.2f s  result: %s, score %d, rank %d, %d ticks\n", world.stepCount / 60.0,
                        result.cleared ? "cleared" : "failed", result.score, result.rank, result.elapsedTicks);
        };
        std::printf("stage %s, difficulty %d, life %d, money %d\n", key.c_str(), difficulty, world.GetField(0)->life,
                    world.GetField(0)->money);
        Watch seen{world.phase, world.GetField(0)->money, world.GetField(0)->life, 0, 0};
        bool trapTried = false;
        const auto deadline = std::chrono::steady_clock::now() + kTimeLimit;
        auto nextFrame = std::chrono::steady_clock::now();
        while (!gotResult && std::chrono::steady_clock::now() < deadline) {
            session.Update();
            const uint8_t before = seen.phase;
            Report(world, seen);
            if (seen.phase != before) Play(world, seen.phase, trapTried);
            nextFrame += kFrame;
            std::this_thread::sleep_until(nextFrame);
        }
        if (gotResult) {
            std::printf("final: %s, life %d, money %d\n", Demo::PhaseName(world.phase), world.GetField(0)->life,
                        world.GetField(0)->money);
            exitCode = 0;
        } else {
            std::printf("no result within the time limit (phase %s)\n", Demo::PhaseName(world.phase));
        }
    }
    Scenes::ShutdownSessions();
    std::filesystem::remove(savePath);
    return exitCode;
}
