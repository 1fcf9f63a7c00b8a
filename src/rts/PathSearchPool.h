#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "rts/PathSearch.h"

namespace RTS {

// A few threads that run a batch of searches on one layer side by side with the calling thread,
// each with search states of its own, and sleep between batches. Started with the first batch.
class PathSearchPool {
public:
    static constexpr int32_t kWorkers = 3;

    PathSearchPool() = default;
    PathSearchPool(const PathSearchPool&) = delete;
    PathSearchPool& operator=(const PathSearchPool&) = delete;
    ~PathSearchPool();

    // results[i] receives the search of inputs[i] on the layer, which must not change meanwhile;
    // own is the calling thread's search state on that layer.
    void RunAll(const Field& field, PathSearch& own, const std::vector<SearchInput>& inputs,
                std::vector<PathResult>& results);

private:
    // A worker's search states, one per layer it has searched.
    struct Worker {
        std::vector<std::pair<const Field*, std::unique_ptr<PathSearch>>> searches;
        PathSearch& For(const Field& field);
    };

    void Work(Worker& worker);
    // Takes the searches of the batch one at a time until none is left or the batch is over.
    void RunShare(PathSearch& search, uint64_t batch);

    std::mutex m_mutex;
    std::condition_variable m_start;
    std::condition_variable m_done;
    std::vector<std::thread> m_threads;
    std::vector<Worker> m_workers;
    bool m_stopping = false;
    // The batch being run, all under m_mutex. The caller waits only for the searches taken, not
    // for workers that wake late: those find the batch over and go back to sleep.
    uint64_t m_batch = 0;
    const Field* m_field = nullptr;
    const std::vector<SearchInput>* m_inputs = nullptr;
    std::vector<PathResult>* m_results = nullptr;
    size_t m_next = 0;
    size_t m_finished = 0;
};

}  // namespace RTS
