#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>

#include "session/SessionClock.h"

namespace KwM::Scenes {

// The server's thread: calls its tick again and again, 60 times a second by the schedule that
// each tick keeps by pacing itself first.
class ServerTickThread {
public:
    static constexpr int64_t kTickMicroseconds = 16666;

    explicit ServerTickThread(std::shared_ptr<SessionClock> clock);
    // Stops and joins the thread.
    ~ServerTickThread();
    ServerTickThread(const ServerTickThread&) = delete;
    ServerTickThread& operator=(const ServerTickThread&) = delete;

    // Starts calling the tick on a thread of its own, at least once; false when it already runs.
    bool Start(std::function<void()> tick);
    // Stops and joins the thread; the tick that runs ends first.
    void Stop();
    bool IsRunning() const { return running.load(); }

    // Waits until the next tick is due. Only the thread that ticks calls it.
    void Pace();

private:
    const std::shared_ptr<SessionClock> clock;
    int64_t lastTick = 0;
    std::atomic<bool> running{false};
    std::thread thread;
};

}  // namespace KwM::Scenes
