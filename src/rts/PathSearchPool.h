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

// A few threads that run a batch of searches side by side with the calling thread, on one layer or
// several, each with search states of its own, and sleep between batches. Started with the first
// batch.
class PathSearchPool {
public:
    static constexpr int32_t kWorkers = 4;

    // One search of a batch, on a layer that must not change while the batch runs (the pool only
    // reads it; the layer keeps the result).
    struct Job {
        Field* field;
        SearchInput input;
    };

    PathSearchPool() = default;
    PathSearchPool(const PathSearchPool&) = delete;
    PathSearchPool& operator=(const PathSearchPool&) = delete;
    ~PathSearchPool();

    // results[i] receives the search of jobs[i].
    void RunAll(const std::vector<Job>& jobs, std::vector<PathResult>& results);

private:
    // A worker's search states, one per layer it has searched.
    struct Worker {
        std::vector<std::pair<const Field*, std::unique_ptr<PathSearch>>> searches;
        PathSearch& For(const Field& field);
    };

    void Work(Worker& worker);
    // Takes the searches of the batch one at a time until none is left.
    void RunShare(Worker& worker);

    std::mutex m_mutex;
    std::condition_variable m_start;
    std::condition_variable m_done;
    std::vector<std::thread> m_threads;
    std::vector<Worker> m_workers;
    bool m_stopping = false;
    // The batch being run, all under m_mutex; m_jobs is nullptr between batches.
    uint64_t m_batch = 0;
    const std::vector<Job>* m_jobs = nullptr;
    std::vector<PathResult>* m_results = nullptr;
    size_t m_next = 0;
    size_t m_finished = 0;
};

}  // namespace RTS
