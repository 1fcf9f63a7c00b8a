/*
 * Runs a thread that wakes after each `patience` and ends the process when no frame has finished
 * since its last wake.
 */
#include "StallWatch.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace PlayScript {

// thread_ is the last member declared, so all that Watch uses exists before it starts.
StallWatch::StallWatch(std::string script, std::chrono::seconds patience)
    : script_(std::move(script)), patience_(patience), thread_([this] { Watch(); })
{}

StallWatch::~StallWatch()
{
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    stop_.notify_all();
    thread_.join();
}

void StallWatch::Finished(int64_t frame)
{
    frame_ = frame;
    ++finishes_;
}

void StallWatch::Watch()
{
    std::unique_lock lock(mutex_);
    // No count equals -1, so the first wake only records one.
    int64_t seen = -1;
    while (!stop_.wait_for(lock, patience_, [this] { return stopping_; })) {
        const int64_t finishes = finishes_;
        if (finishes == seen) {
            std::fprintf(stderr, "playscript: %s: no frame finished for %lld s after frame %lld; the game hangs\n",
                         script_.c_str(), static_cast<long long>(patience_.count()),
                         static_cast<long long>(frame_.load()));
            std::fflush(stderr);
            // Skips destructors, which might wait on the hung game; hence the explicit flush.
            std::_Exit(1);
        }
        seen = finishes;
    }
}

}  // namespace PlayScript
