// The offline game's server thread as the host runs it: ticks paced to 16666 us by sleeping to
// each deadline, while the main thread, once a frame, hands over the clients' game commands and
// takes what the server queued. One iteration is two seconds of a running game.
// - idle: a game with no work of its own. cpu_pct is the server thread's CPU time beyond the
//   game's work, as a share of one core (target: at most 5); tick_us is the ticks' mean interval
//   (16666) and ticks_per_batch the ticks between state batches (6).
// - slow_ticks: every tick works 12 ms. max_wait_us is the longest the main thread spent in a
//   frame's hand-over: it must not wait for a tick to end.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <memory>
#include <thread>
#include <vector>

#include "model/command/ClientCommands.h"
#include "session/NetworkCommands.h"
#include "session/SceneGameServer.h"

namespace {

using namespace KwM;
using namespace KwM::Scenes;
using Clock = std::chrono::steady_clock;

constexpr int32_t kHost = 1;

double ThreadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// What the server thread did, recorded by the game it steps: when each tick began, the thread's
// CPU time then, and the CPU time the game's own work took.
struct TickLog {
    std::vector<Clock::time_point> starts;
    std::vector<double> cpu;
    std::vector<double> work;
    int batches = 0;
};

// The schedule's interval: the slope of the ticks' start times over their numbers (least
// squares), which one late tick at either end does not tilt.
double MeanInterval(const std::vector<Clock::time_point>& starts)
{
    const double n = static_cast<double>(starts.size());
    double sumT = 0.0, sumY = 0.0, sumTT = 0.0, sumTY = 0.0;
    for (size_t tick = 0; tick < starts.size(); ++tick) {
        const double t = static_cast<double>(tick);
        const double y = std::chrono::duration<double, std::micro>(starts[tick] - starts.front()).count();
        sumT += t, sumY += y, sumTT += t * t, sumTY += t * y;
    }
    return (n * sumTY - sumT * sumY) / (n * sumTT - sumT * sumT);
}

// A game that does nothing but, when asked, work a fixed time on the CPU each tick.
class TimedGame final : public ServerGame {
public:
    TimedGame(std::shared_ptr<TickLog> log, std::chrono::microseconds work) : m_log(std::move(log)), m_work(work) {}

    void Update(const Game::CommandList&) override
    {
        m_log->starts.push_back(Clock::now());
        m_log->cpu.push_back(ThreadCpuSeconds());
        const double cpuStart = ThreadCpuSeconds();
        const auto until = Clock::now() + m_work;
        while (Clock::now() < until) {
        }
        m_log->work.push_back(ThreadCpuSeconds() - cpuStart);
    }
    void CollectStateCommands(Game::CommandList&) override { ++m_log->batches; }
    Game::GameState GetPhase() const override { return Game::kStatePreparation; }
    void Finalize() override {}

private:
    std::shared_ptr<TickLog> m_log;
    std::chrono::microseconds m_work;
};

// The host's frame: the clients' input goes in, the server's queue comes out. Returns how long it
// took.
double HostFrame(SceneGameServer& server)
{
    auto starting = MakeReference<Game::Command_C2S_Starting>();
    starting->playerNumber = 0;
    auto input = MakeReference<NetworkCommand_C2S_GameCommand>();
    input->SetCommands({starting});
    const auto start = Clock::now();
    server.HandleClientCommands({input}, kHost);
    NetworkCommandList out;
    server.TakeOutgoing(out);
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

void BM_ServerThread(benchmark::State& state, std::chrono::microseconds work)
{
    for (auto _ : state) {
        auto log = std::make_shared<TickLog>();
        SceneGameServer server(
            [&](const ServerGameStart&, std::string&) -> std::unique_ptr<ServerGame> {
                return std::make_unique<TimedGame>(log, work);
            },
            SessionClock::Steady(), {.offline = true});
        server.Setup(MakeStageId(u'F', 2, 0), kHost);
        server.AddMember(kHost);
        auto heroine = MakeReference<NetworkCommand_C2S_SelectPlayer>();
        heroine->memberId = kHost;
        heroine->heroine = 0;
        server.Start();
        server.HandleClientCommands({heroine, MakeReference<NetworkCommand_C2S_StartGame>()}, kHost);
        while (server.GetState() != SceneGameServer::kBuilding) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        server.HandOverStageBytes({1});
        double maxWait = 0.0;
        const auto end = Clock::now() + std::chrono::seconds(2);
        while (Clock::now() < end) {
            maxWait = std::max(maxWait, HostFrame(server));
            std::this_thread::sleep_for(std::chrono::microseconds(16667));
        }
        server.Stop();

        // From the first tick to the last, so that start-up and stopping do not count.
        const size_t ticks = log->starts.size();
        const double wall = std::chrono::duration<double>(log->starts.back() - log->starts.front()).count();
        const double cpu = log->cpu.back() - log->cpu.front();
        double work = 0.0;
        for (size_t tick = 0; tick + 1 < ticks; ++tick) work += log->work[tick];
        state.counters["cpu_pct"] = 100.0 * std::max(0.0, cpu - work) / wall;
        state.counters["tick_us"] = MeanInterval(log->starts);
        state.counters["ticks_per_batch"] = static_cast<double>(ticks) / log->batches;
        state.counters["max_wait_us"] = maxWait;
    }
}
BENCHMARK_CAPTURE(BM_ServerThread, idle, std::chrono::microseconds(0))->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_ServerThread, slow_ticks, std::chrono::microseconds(12000))
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace
