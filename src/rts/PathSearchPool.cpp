#include "rts/PathSearchPool.h"

#include "rts/Field.h"

namespace RTS {

PathSearchPool::~PathSearchPool()
{
    {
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

void PathSearchPool::RunAll(const Field& field, PathSearch& own, const std::vector<SearchInput>& inputs,
                            std::vector<PathResult>& results)
{
    results.resize(inputs.size());
    if (m_threads.empty()) {
        m_workers.resize(kWorkers);
        for (Worker& worker : m_workers) m_threads.emplace_back([this, &worker] { Work(worker); });
    }
    uint64_t batch;
    {
        const std::lock_guard lock(m_mutex);
        m_field = &field;
        m_inputs = &inputs;
        m_results = &results;
        m_next = 0;
        m_finished = 0;
        batch = ++m_batch;
    }
    m_start.notify_all();
    RunShare(own, batch);
    std::unique_lock lock(m_mutex);
    m_done.wait(lock, [&] { return m_finished == inputs.size(); });
    // Ends the batch for the workers that have not looked at it yet.
    ++m_batch;
    m_inputs = nullptr;
    m_results = nullptr;
}

void PathSearchPool::Work(Worker& worker)
{
    uint64_t seen = 0;
    for (;;) {
        const Field* field;
        {
            std::unique_lock lock(m_mutex);
            m_start.wait(lock, [&] { return m_stopping || m_batch != seen; });
            if (m_stopping) return;
            seen = m_batch;
            if (m_inputs == nullptr) continue;  // a batch already over
            field = m_field;
        }
        RunShare(worker.For(*field), seen);
    }
}

void PathSearchPool::RunShare(PathSearch& search, uint64_t batch)
{
    for (;;) {
        size_t index;
        const SearchInput* input;
        PathResult* result;
        {
            const std::lock_guard lock(m_mutex);
            if (m_batch != batch || m_next >= m_inputs->size()) return;
            index = m_next++;
            input = &(*m_inputs)[index];
            result = &(*m_results)[index];
        }
        search.Run(*input, *result);
        bool last;
        {
            const std::lock_guard lock(m_mutex);
            last = ++m_finished == m_inputs->size();
        }
        if (last) m_done.notify_one();
    }
}

}  // namespace RTS
