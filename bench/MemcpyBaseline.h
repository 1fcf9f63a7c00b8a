#pragma once

// The baseline that byte-format benchmarks compare themselves with: memcpy of the same bytes
// between two buffers allocated once, as code that copies a message or a file uses it.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

class MemcpyRun {
public:
    explicit MemcpyRun(size_t bytes) : m_from(bytes, 1), m_to(bytes) {}

    void operator()()
    {
        std::memcpy(m_to.data(), m_from.data(), m_from.size());
        benchmark::DoNotOptimize(m_to.data());
        benchmark::ClobberMemory();
    }

private:
    std::vector<uint8_t> m_from;
    std::vector<uint8_t> m_to;
};
