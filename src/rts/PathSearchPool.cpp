/*
 * Shares a batch out through one index: the calling thread and the woken workers claim jobs under
 * m_mutex, search unlocked, then count them finished. RunAll returns when that count reaches the
 * batch size. There is room for one batch, so calls of RunAll must not overlap.
 */
#include "rts/PathSearchPool.h"

#include "rts/Field.h"

namespace RTS {

PathSearchPool::~PathSearchPool()
{
    {
        // Set under the mutex, so that a worker about to sleep cannot miss it.
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_start.notify_all();
    for (std::thread& thread : m_threads) thread.join();
}

PathSearch& PathSearchPool::Worker::For(const Field& field)
{
    for (auto& [owner, search] : searches)
        if (owner == &field) return *search;
    searches.emplace_back(&field, std::make_unique<PathSearch>(field));
    return *searches.back().second;
}

void PathSearchPool::RunAll(const std::vector<Job>& jobs, std::vector<PathResult>& results)
{
    results.resize(jobs.size());
    if (jobs.empty()) return;
    if (m_threads.empty()) {
        // The last worker's search states are the calling thread's.
        m_workers.resize(kWorkers + 1);
        // Threads keep references into m_workers, which therefore gets its full size first.
        for (int32_t i = 0; i < kWorkers; ++i) m_threads.emplace_back([this, i] { Work(m_workers[i]); });
    }
    {
        const std::lock_guard lock(m_mutex);
        m_jobs = &jobs;
        m_results = &results;
        m_next = 0;
        m_finished = 0;
        ++m_batch;
    }
    m_start.notify_all();
    RunShare(m_workers.back());
    std::unique_lock lock(m_mutex);
    // With five jobs m_next may be 5 while searches still run, so only m_finished tells.
    m_done.wait(lock, [&] { return m_finished == jobs.size(); });
    // Workers that wake only now find no batch and go back to sleep.
    m_jobs = nullptr;
    m_results = nullptr;
}

void PathSearchPool::Work(Worker& worker)
{
    uint64_t seen = 0;
    for (;;) {
        {
            std::unique_lock lock(m_mutex);
            m_start.wait(lock, [&] { return m_stopping || m_batch != seen; });
            if (m_stopping) return;
            // A worker that slept from batch 3 to 5 joins just 5.
            seen = m_batch;
        }
        RunShare(worker);
    }
}

void PathSearchPool::RunShare(Worker& worker)
{
    std::unique_lock lock(m_mutex);
    while (m_jobs != nullptr && m_next < m_jobs->size()) {
        const Job& job = (*m_jobs)[m_next];
        PathResult& result = (*m_results)[m_next];
        ++m_next;
        lock.unlock();
        worker.For(*job.field).Run(job.input, result);
        lock.lock();
        // This job, uncounted until now, kept RunAll waiting and m_jobs valid.
        if (++m_finished == m_jobs->size()) m_done.notify_one();
    }
}

}  // namespace RTS
