// Plays an offline game of a generated demo stage headless through the real sessions: the server
// session's world on its own thread, the client session's world mirroring it. The local heroine
// places a trap of her first slot near the first goal, skips each conversation and starts each
// wave; the run prints the client world's phases, money, life and counts, and the result.
//
// By default the server thread keeps real time, as in the game, so runs differ in their details.
// With --fixed-steps the server takes exactly one tick per client frame, in turn with the client
// session, and its worlds draw from a fixed seed: every run prints the same.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include <unistd.h>

#include "LockstepClock.h"
#include "ToolArguments.h"
#include "data/SaveData.h"
#include "data/StageKey.h"
#include "model/client/Object.h"
#include "model/client/World.h"
#include "model/common/Listening.h"
#include "model/demo/StageScene.h"
#include "session/SWorldGame.h"
#include "session/SessionSlots.h"
#include "session/testing/HostedRoom.h"

using namespace KwM;
using namespace KwM::Game;

namespace {

constexpr auto kTimeLimit = std::chrono::minutes(5);
// The client session updates once a frame, as under the presentation.
constexpr auto kFrame = std::chrono::microseconds(16667);
constexpr int32_t kFrameLimit = 60 * 60 * 5;  // five minutes of fixed steps
// The offline start needs a few dozen passes; more means it hangs.
constexpr int32_t kStartPassLimit = 60 * 30;
// The seed of the server world, and of the client world's spreads, in fixed-step runs.
constexpr uint32_t kFixedSeed = 5489;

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

// How the run keeps time: real frames against a server on real time, or fixed steps in turn with a
// lockstep server.
class Pacing {
public:
    virtual ~Pacing() = default;
    // False once the run has had its time.
    virtual bool Continue() = 0;
    // Between two client frames.
    virtual void Wait() = 0;
};

class RealTime final : public Pacing {
public:
    bool Continue() override { return std::chrono::steady_clock::now() < deadline_; }
    void Wait() override
    {
        next_ += kFrame;
        std::this_thread::sleep_until(next_);
    }

private:
    std::chrono::steady_clock::time_point deadline_ = std::chrono::steady_clock::now() + kTimeLimit;
    std::chrono::steady_clock::time_point next_ = std::chrono::steady_clock::now();
};

class FixedSteps final : public Pacing {
public:
    explicit FixedSteps(LockstepClock& clock) : clock_(clock) {}
    bool Continue() override { return ++frames_ <= kFrameLimit; }
    void Wait() override { clock_.Step(); }

private:
    LockstepClock& clock_;
    int32_t frames_ = 0;
};

// The game's server world; in fixed-step runs it draws from a fixed seed.
Scenes::ServerGameMaker ServerGames(bool fixedSeed)
{
    auto maker = Scenes::MakeSWorldGameMaker();
    if (!fixedSeed) return maker;
    return [maker](const Scenes::ServerGameStart& start, std::string& error) -> std::unique_ptr<Scenes::ServerGame> {
        auto game = maker(start, error);
        if (game) static_cast<Scenes::SWorldGame&>(*game).World().SeedRandom(kFixedSeed);
        return game;
    };
}

// The game's offline start (connect, host the room "Offline", then choose the stage and start until
// the client world is built) with one server tick per pass.
bool StartInLockstep(Scenes::SceneGameClient& session, LockstepClock& clock, const Scenes::StageInPlay& stage)
{
    if (!session.Connect()) return false;
    for (int32_t pass = 0; session.GetState() == Scenes::kClientConnecting; ++pass) {
        if (pass == kStartPassLimit) return false;
        session.Update();
    }
    if (!session.HostRoom(u"Offline", StageKey::Make(stage.routeLetter, stage.chapter, stage.difficulty))) return false;
    clock.WaitIdle();
    for (int32_t pass = 0; pass < kStartPassLimit; ++pass) {
        session.Update();
        if (!session.GetStartError().empty() || session.GetState() == Scenes::kClientDisconnected) return false;
        if (session.GetWorld() != nullptr && session.GetWorld()->IsBuilt()) return true;
        if (!session.GetRoom().members.empty()) {
            session.SendSelectStage(stage.routeLetter, stage.chapter, stage.difficulty);
            session.SendSelectCompleted(stage.clearedBefore);
            session.SendStartGame();
        }
        clock.Step();
    }
    return false;
}

// Plays the started game to its result; false when the run's time ran out first.
bool PlayToTheResult(Scenes::SceneGameClient& session, Pacing& pacing, const std::string& name, int32_t difficulty)
{
    World& world = *session.GetWorld();
    bool gotResult = false;
    const Listening listening([&](Listening::Ears& ears) {
        ears.Listen(world.callbacks.stageResult, [&](Common::StageResult result) {
            gotResult = true;
            std::printf("%8.2f s  result: %s, score %d, rank %d, %d ticks\n", world.stepCount / 60.0,
                        result.cleared ? "cleared" : "failed", result.score, result.rank, result.elapsedTicks);
        });
    });
    std::printf("stage %s, difficulty %d, life %d, money %d\n", name.c_str(), difficulty, world.GetField(0)->life,
                world.GetField(0)->money);
    Watch seen{world.phase, world.GetField(0)->money, world.GetField(0)->life, 0, 0};
    bool trapTried = false;
    while (!gotResult && pacing.Continue()) {
        session.Update();
        const uint8_t before = seen.phase;
        Report(world, seen);
        if (seen.phase != before) Play(world, seen.phase, trapTried);
        pacing.Wait();
    }
    if (!gotResult) {
        std::printf("no result within the time limit (phase %s)\n", Demo::PhaseName(world.phase));
        return false;
    }
    std::printf("final: %s, life %d, money %d\n", Demo::PhaseName(world.phase), world.GetField(0)->life,
                world.GetField(0)->money);
    return true;
}

// The run in real time: the game's own offline start and session slot.
int RunInRealTime(const std::string& name, int32_t difficulty)
{
    Scenes::SetServerGameMaker(ServerGames(false));
    int exitCode = 1;
    if (!Scenes::StartOfflineSession()) {
        std::fprintf(stderr, "offlinegame: the offline session of stage %s does not start\n", name.c_str());
    } else {
        RealTime pacing;
        exitCode = PlayToTheResult(*Scenes::GetOfflineSession(), pacing, name, difficulty) ? 0 : 1;
    }
    Scenes::ShutdownSessions();
    return exitCode;
}

// The run in fixed steps: a session of its own whose server keeps the lockstep clock.
int RunInFixedSteps(const std::string& name, int32_t difficulty)
{
    const auto clock = std::make_shared<LockstepClock>();
    Scenes::SceneGameClient session;
    Scenes::SceneGameClient::Settings settings;
    settings.stageLoaders = Common::StageCallback::Current();
    settings.serverGameMaker = ServerGames(true);
    settings.clock = clock;
    int exitCode = 1;
    if (!session.Init(settings) || !StartInLockstep(session, *clock, Scenes::CurrentStageInPlay())) {
        std::fprintf(stderr, "offlinegame: the offline session of stage %s does not start\n", name.c_str());
    } else {
        session.GetWorld()->random.Seed(kFixedSeed);  // the spread of the shots too
        FixedSteps pacing(*clock);
        exitCode = PlayToTheResult(session, pacing, name, difficulty) ? 0 : 1;
    }
    clock->Release();
    session.Close();
    return exitCode;
}

}  // namespace

int main(int argc, char** argv)
{
    ToolArguments args(argc, argv, "[--fixed-steps] [data-dir] [stage] [difficulty]",
                       "Plays an offline game of a demo stage headless through the real sessions and prints what\n"
                       "the client world shows.\n"
                       "  data-dir       the generated data tree (default: the build's)\n"
                       "  stage          a route letter and a chapter, like F04 (the default); on difficulties 0\n"
                       "                 and 1, F01 to F03 hold their waves back for lessons this player does\n"
                       "                 not take\n"
                       "  difficulty     0 to 3 (default 0)\n"
                       "  --fixed-steps  one server tick per client frame and a fixed seed: every run prints the\n"
                       "                 same (by default the server keeps real time and runs differ)");
    const bool fixedSteps = args.Flag("--fixed-steps");
    const auto words = args.Words(0, 3);
    const std::string data = !words.empty() && !words[0].empty() ? words[0] : KW_DEMO_DATA_DIR;
    const std::string name = words.size() > 1 ? words[1] : "F04";
    const auto key = args.Stage(name);
    const int32_t difficulty = words.size() > 2 ? args.Number(words[2], "difficulty", 0, 3) : 0;
    if (const auto exit = args.Finish()) return *exit;

    if (!Demo::LoadDemoParameters(data)) {
        std::fprintf(stderr, "offlinegame: %s holds no demo data (no parameter files under it)\n", data.c_str());
        return 1;
    }
    // Refused here with the loader's reason, as stagerunner does: the session would otherwise fall
    // back to a stage of its own choosing and the run would not be the one asked for.
    std::string error;
    if (!Demo::LoadStage(data, static_cast<int32_t>(StageKey::Make(key->first, key->second, difficulty)), &error)) {
        std::fprintf(stderr, "offlinegame: stage %s: %s\n", name.c_str(), error.c_str());
        return 1;
    }
    // A save file of its own, so that a run never touches a player's progress.
    const auto savePath = std::filesystem::temp_directory_path() / ("offlinegame" + std::to_string(::getpid()) + ".dat");
    SaveData::Instance().SetPath(savePath.string());
    Common::StageCallback::SetCurrent(Scenes::Testing::StageFilesUnder(data));
    Scenes::CurrentStageInPlay() = {static_cast<uint16_t>(key->first), key->second, difficulty, false};
    const int exitCode = fixedSteps ? RunInFixedSteps(name, difficulty) : RunInRealTime(name, difficulty);
    std::filesystem::remove(savePath);
    return exitCode;
}
