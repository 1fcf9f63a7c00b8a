#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

namespace PlayScript {

// Ends the process when the game stops getting on: no frame finished for `patience`. A run that
// is only slow on a loaded machine goes on, however long it takes, so that what limits a scripted
// run is its own progress rather than a time fixed in advance; a hung one fails with the frame it
// hung in.
class StallWatch {
public:
    StallWatch(std::string script, std::chrono::seconds patience);
    ~StallWatch();
    StallWatch(const StallWatch&) = delete;
    StallWatch& operator=(const StallWatch&) = delete;

    // Called once a frame has finished.
    void Finished(int64_t frame);

private:
    void Watch();

    const std::string script_;
    const std::chrono::seconds patience_;
    std::atomic<int64_t> frame_{0};
    std::atomic<int64_t> finishes_{0};
    std::mutex mutex_;
    std::condition_variable stop_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace PlayScript
