#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>

#include "model/command/ClientCommands.h"
#include "session/NetworkCommands.h"
#include "session/SceneGameServer.h"

namespace KwM::Scenes {
namespace {

// Every reading is a tick later than the last, so ticks never wait.
class JumpingClock : public SessionClock {
public:
    int64_t NowMicroseconds() override { return now += 20000; }
    void SleepMilliseconds(int64_t) override {}
    int64_t now = 1'000'000;
};

// Its first update waits until the test lets it go on, holding the tick (and the server's lock).
struct HeldGame : ServerGame {
    void Update(const Game::CommandList& received) override
    {
        this->received += received.size();
        if (++updates == 1) {
            entered.set_value();
            release.wait();
        }
    }
    void CollectStateCommands(Game::CommandList&) override {}
    Game::GameState GetPhase() const override { return Game::kStatePreparation; }
    void Finalize() override {}

    std::promise<void> entered;
    std::shared_future<void> release;
    size_t received = 0;
    int updates = 0;
};

// Sleeps to a deadline by waking late by a set amount, and lets a test make time pass in a tick.
class LateClock : public SessionClock {
public:
    int64_t NowMicroseconds() override { return now; }
    void SleepMilliseconds(int64_t) override {}
    int64_t SleepUntil(int64_t deadline) override
    {
        deadlines.push_back(deadline);
        now = std::max(now, deadline + lateness);
        return now;
    }
    int64_t now = 1'000'000;
    int64_t lateness = 0;
    std::vector<int64_t> deadlines;
};

// Late wake-ups do not add up: each tick is due 16666 us after the one before was due. A tick
// that overran, or a wake-up more than a tick late, is not made up: the schedule starts again.
TEST(SceneGameServerPacing, TicksKeepToTheirScheduleAndDoNotMakeUpOverruns)
{
    auto clock = std::make_shared<LateClock>();
    SceneGameServer server(nullptr, clock);
    server.Setup(MakeStageId(u'F', 2, 0), 1);
    constexpr int64_t kTick = SceneGameServer::kTickMicroseconds;
    server.Tick();  // the first runs at once
    const int64_t first = clock->now;
    clock->lateness = 400;
    for (int i = 0; i < 3; ++i) server.Tick();
    EXPECT_EQ(clock->deadlines, (std::vector<int64_t>{first + kTick, first + 2 * kTick, first + 3 * kTick}));

    clock->now += kTick + 5000;  // this tick's work overran its interval
    server.Tick();
    clock->lateness = kTick + 1;  // a wake-up more than a tick late
    server.Tick();
    clock->lateness = 0;
    server.Tick();
    const int64_t overrun = first + 4 * kTick + 5000 + 400;
    EXPECT_EQ(clock->deadlines, (std::vector<int64_t>{first + kTick, first + 2 * kTick, first + 3 * kTick,
                                                      overrun + kTick, overrun + 3 * kTick + 1}));
}

// Stands still unless woken, as a scripted run's clock between its frames: a sleeper sleeps until
// WakeSleepers. Counts the threads it is told of.
class StillClock : public SessionClock {
public:
    int64_t NowMicroseconds() override { return 1'000'000; }
    void SleepMilliseconds(int64_t) override {}
    int64_t SleepUntil(int64_t) override
    {
        std::unique_lock lock(mutex);
        ++sleeps;
        changed.notify_all();
        changed.wait(lock, [this] { return woken; });
        return 1'000'000;
    }
    void ThreadStarted() override { ++started; }
    void ThreadEnded() override { ++ended; }
    void WakeSleepers() override
    {
        const std::lock_guard lock(mutex);
        woken = true;
        changed.notify_all();
    }
    bool AwaitSleeper()
    {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(20), [this] { return sleeps > 0; });
    }

    std::mutex mutex;
    std::condition_variable changed;
    int sleeps = 0;
    bool woken = false;
    std::atomic<int> started{0};
    std::atomic<int> ended{0};
};

// A clock that moves only when told must know the server's thread and have it woken to stop it.
TEST(SceneGameServerPacing, AStoppingServerWakesItsThreadOnAClockThatStandsStill)
{
    auto clock = std::make_shared<StillClock>();
    SceneGameServer server(nullptr, clock);
    server.Setup(MakeStageId(u'F', 2, 0), 1);
    ASSERT_TRUE(server.Start());
    EXPECT_EQ(clock->started, 1);
    ASSERT_TRUE(clock->AwaitSleeper());
    auto stopping = std::async(std::launch::async, [&] { server.Stop(); });
    const bool stopped = stopping.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    clock->WakeSleepers();  // so that a stop that waited ends, and the test with it
    stopping.wait();
    EXPECT_TRUE(stopped) << "the stop waited for a tick that the clock never brings";
    EXPECT_EQ(clock->ended, 1);
}

std::vector<int32_t> Kinds(const NetworkCommandList& commands)
{
    std::vector<int32_t> kinds;
    for (const auto& command : commands) kinds.push_back(command->GetKind());
    return kinds;
}

TEST(SceneGameServerHandover, TheMainThreadHandsOverWithoutWaitingForARunningTick)
{
    std::promise<void> release;
    HeldGame* game = nullptr;
    SceneGameServer server(
        [&](const ServerGameStart&, std::string&) -> std::unique_ptr<ServerGame> {
            auto made = std::make_unique<HeldGame>();
            made->release = release.get_future().share();
            game = made.get();
            return made;
        },
        std::make_shared<JumpingClock>());
    constexpr int32_t kHost = 1;
    server.Setup(MakeStageId(u'F', 2, 0), kHost);
    server.AddMember(kHost);
    auto heroine = MakeReference<NetworkCommand_C2S_SelectPlayer>();
    heroine->memberId = kHost;
    heroine->heroine = 0;
    server.HandleClientCommands({heroine, MakeReference<NetworkCommand_C2S_StartGame>()}, kHost);
    server.Tick();
    server.HandOverStageBytes({1});
    server.Tick();
    NetworkCommandList before;
    server.TakeOutgoing(before);
    ASSERT_EQ(server.GetState(), SceneGameServer::kRunning);

    std::thread tick([&] { server.Tick(); });  // the first running tick, which also sends a batch
    game->entered.get_future().wait();
    auto frame = std::async(std::launch::async, [&] {
        auto input = MakeReference<NetworkCommand_C2S_GameCommand>();
        auto starting = MakeReference<Game::Command_C2S_Starting>();
        starting->playerNumber = 0;
        input->SetCommands({starting, starting});
        server.HandleClientCommands({input}, kHost);
        NetworkCommandList out;
        server.TakeOutgoing(out);
        return out;
    });
    const bool done = frame.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    release.set_value();
    tick.join();
    ASSERT_TRUE(done) << "the main thread waited for the tick";
    EXPECT_TRUE(frame.get().empty()) << "the running tick has queued nothing yet";

    // The tick's batch comes once it ends; the commands handed over during it go to the next tick.
    NetworkCommandList out;
    server.TakeOutgoing(out);
    EXPECT_EQ(Kinds(out), (std::vector<int32_t>{NetworkCommand_S2C_GameCommand::kKind}));
    EXPECT_EQ(game->received, 0u);
    server.Tick();
    EXPECT_EQ(game->received, 2u);
}

}  // namespace
}  // namespace KwM::Scenes
