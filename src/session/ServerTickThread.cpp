#include "session/ServerTickThread.h"

#include <utility>

namespace KwM::Scenes {

ServerTickThread::ServerTickThread(std::shared_ptr<SessionClock> clock) : clock(std::move(clock)) {}

ServerTickThread::~ServerTickThread()
{
    Stop();
}

bool ServerTickThread::Start(std::function<void()> tick)
{
    if (thread.joinable()) return false;
    running = true;
    clock->ThreadStarted();
    thread = std::thread([this, tick = std::move(tick)] {
        do {
            tick();
        } while (running.load());
        clock->ThreadEnded();
    });
    return true;
}

void ServerTickThread::Stop()
{
    running = false;
    if (thread.joinable()) {
        clock->WakeSleepers();
        thread.join();
    }
}

// Ticks keep to a schedule 16666 us apart: the next is due 16666 us after the last was due, so a
// late wake-up does not add up. A tick that overran, or a wake-up later than a whole tick, is not
// made up: the schedule starts again from then.
void ServerTickThread::Pace()
{
    const int64_t target = lastTick + kTickMicroseconds;
    const int64_t now = clock->NowMicroseconds();
    if (now >= target) {
        lastTick = now;
        return;
    }
    const int64_t woke = clock->SleepUntil(target);
    lastTick = woke - target < kTickMicroseconds ? target : woke;
}

}  // namespace KwM::Scenes
