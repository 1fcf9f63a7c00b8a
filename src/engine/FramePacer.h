#pragma once

#include <chrono>

namespace eng {

// Keeps a main loop to 60 frames a second whether or not the driver waits for the display: each
// wait sleeps until the next frame is due, on a schedule counted from the first wait, so a slow
// frame does not shift the ones after it. A loop that falls more than a few frames behind (a long
// load) starts a new schedule instead of rushing through the frames it missed.
class FramePacer {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr Clock::duration kFramePeriod = std::chrono::nanoseconds(1'000'000'000 / 60);
    static constexpr int kFramesCaughtUp = 8;

    explicit FramePacer(Clock::duration period = kFramePeriod) : period_(period) {}

    void WaitForNextFrame();
    // Moves the schedule on by a frame and returns when that frame is due: in the past while the
    // loop catches up, `now` itself when it fell too far behind and a new schedule starts.
    Clock::time_point Advance(Clock::time_point now);

private:
    Clock::duration period_;
    Clock::time_point due_{};  // when the next frame starts; none before the first wait
};

}  // namespace eng
