// The byte format carries every file and message: writing and reading 1 MiB of int32 values and of
// short strings, beside memcpy of the same bytes in the same run. Target: at least 0.3 x memcpy.
#include <benchmark/benchmark.h>

#include <cstring>
#include <malloc.h>

#include "MemcpyBaseline.h"
#include "rts/BinaryReader.h"
#include "rts/BinaryWriter.h"

namespace {

// A fresh 1 MiB writer would otherwise get new pages from the kernel every iteration, and on a
// virtual machine those page faults cost more than all the writing: keep freed buffers in the heap.
const bool kHeapKept = [] {
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    mallopt(M_TRIM_THRESHOLD, 128 << 20);
    return true;
}();

constexpr size_t kBytes = 1 << 20;
constexpr size_t kInts = kBytes / 4;
const std::u16string kShortText = u"EnemyFairy_HP";  // a typical parameter key
const size_t kStrings = kBytes / (4 + 2 * kShortText.size());

// Seconds that memcpy takes for the benchmark's bytes.
double MemcpySeconds()
{
    static const double seconds = BestMemcpySeconds(kBytes, 200);
    return seconds;
}

// Reports bandwidth and the ratio to memcpy of the same bytes ("x_memcpy", target >= 0.3).
void Bytes(benchmark::State& state, size_t bytes)
{
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
    state.counters["x_memcpy"] = benchmark::Counter(MemcpySeconds() * static_cast<double>(state.iterations()),
                                                    benchmark::Counter::kIsRate);
}

void BM_Memcpy(benchmark::State& state)
{
    std::vector<uint8_t> from(kBytes, 1), to(kBytes);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), kBytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    Bytes(state, kBytes);
}

void BM_WriteInt32(benchmark::State& state)
{
    for (auto _ : state) {
        RTS::BinaryWriter writer;
        for (size_t i = 0; i < kInts; ++i) writer.WriteInt32(static_cast<int32_t>(i));
        benchmark::DoNotOptimize(writer.Data().data());
    }
    Bytes(state, kBytes);
}

void BM_ReadInt32(benchmark::State& state)
{
    RTS::BinaryWriter writer;
    for (size_t i = 0; i < kInts; ++i) writer.WriteInt32(static_cast<int32_t>(i));
    for (auto _ : state) {
        RTS::BinaryReader reader(writer.Data());
        int32_t sum = 0;
        for (size_t i = 0; i < kInts; ++i) sum += reader.ReadInt32();
        benchmark::DoNotOptimize(sum);
    }
    Bytes(state, kBytes);
}

void BM_WriteShortStrings(benchmark::State& state)
{
    for (auto _ : state) {
        RTS::BinaryWriter writer;
        for (size_t i = 0; i < kStrings; ++i) writer.WriteString(kShortText);
        benchmark::DoNotOptimize(writer.Data().data());
    }
    Bytes(state, kBytes);
}

void BM_ReadShortStrings(benchmark::State& state)
{
    RTS::BinaryWriter writer;
    for (size_t i = 0; i < kStrings; ++i) writer.WriteString(kShortText);
    for (auto _ : state) {
        RTS::BinaryReader reader(writer.Data());
        size_t total = 0;
        for (size_t i = 0; i < kStrings; ++i) total += reader.ReadString().size();
        benchmark::DoNotOptimize(total);
    }
    Bytes(state, kBytes);
}

}  // namespace

BENCHMARK(BM_Memcpy);
BENCHMARK(BM_WriteInt32);
BENCHMARK(BM_ReadInt32);
BENCHMARK(BM_WriteShortStrings);
BENCHMARK(BM_ReadShortStrings);
