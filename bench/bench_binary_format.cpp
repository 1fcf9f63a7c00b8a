// The byte format carries every file and message: writing and reading 1 MiB of int32 values and of
// short strings, beside memcpy of the same bytes in the same run. x_memcpy is memcpy's time over
// the pass's time, medians of alternating samples (targets: at least 0.3 for int32 values, at
// least 0.15 for short strings).
//
// The game writes and reads int32 values one at a time, between values of other kinds: the state
// batch, the command batch, stage, parameter and save files and packages have no run of int32
// values to copy whole, so the int32 rows time one call per value. The two plain rows are their
// ceiling on this machine: a loop that stores or loads one int32 per step through a raw pointer,
// with no check of room or end and kept from being vectorised, as no loop of checked calls can be.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstring>
#include <string>
#include <vector>

#include "MedianTiming.h"
#include "MemcpyBaseline.h"
#include "base/BinaryReader.h"
#include "base/BinaryWriter.h"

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

// Runs the pass as the benchmark's loop, then reports bandwidth and x_memcpy. memcpy's buffers
// are taken first and kept through both, so that the pass finds the heap as it was in the loop:
// whether a growing writer's block can be extended where it lies depends on what lies after it.
template <class Pass>
void Measure(benchmark::State& state, Pass pass)
{
    MemcpyRun copy(kBytes);
    for (auto _ : state) pass();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBytes));
    const bench::PairedSeconds seconds = bench::MedianSecondsPerRun(pass, copy);
    state.counters["x_memcpy"] = seconds.ratio;
}

std::vector<uint8_t> Int32Bytes()
{
    RTS::BinaryWriter writer;
    for (size_t i = 0; i < kInts; ++i) writer.WriteInt32(static_cast<int32_t>(i));
    return writer.Data();
}

std::vector<uint8_t> StringBytes()
{
    RTS::BinaryWriter writer;
    for (size_t i = 0; i < kStrings; ++i) writer.WriteString(kShortText);
    return writer.Data();
}

void BM_Memcpy(benchmark::State& state)
{
    Measure(state, MemcpyRun(kBytes));
}

void BM_WriteInt32(benchmark::State& state)
{
    Measure(state, [] {
        RTS::BinaryWriter writer;
        for (size_t i = 0; i < kInts; ++i) writer.WriteInt32(static_cast<int32_t>(i));
        benchmark::DoNotOptimize(writer.Bytes().data());
    });
}

// Decoders read the bytes of a message or file where they lie.
void BM_ReadInt32(benchmark::State& state)
{
    const std::vector<uint8_t> bytes = Int32Bytes();
    Measure(state, [&] {
        auto reader = RTS::BinaryReader::Over(bytes);
        int32_t sum = 0;
        for (size_t i = 0; i < kInts; ++i) sum += reader.ReadInt32();
        benchmark::DoNotOptimize(sum);
    });
}

// Kept one value per step (not vectorised) and without a check, these time the loop alone. GCC is
// told so for the function, clang (which has no such attribute) at the loop.
#if defined(__clang__)
#define PLAIN_FUNCTION
#define PLAIN_LOOP _Pragma("clang loop vectorize(disable) interleave(disable)")
#else
#define PLAIN_FUNCTION [[gnu::optimize("no-tree-vectorize")]]
#define PLAIN_LOOP
#endif

PLAIN_FUNCTION void StorePlainInt32s(uint8_t* to)
{
    PLAIN_LOOP
    for (size_t i = 0; i < kInts; ++i) {
        const auto value = static_cast<int32_t>(i);
        std::memcpy(to + 4 * i, &value, 4);
    }
}

PLAIN_FUNCTION int32_t LoadPlainInt32s(const uint8_t* from)
{
    int32_t sum = 0;
    PLAIN_LOOP
    for (size_t i = 0; i < kInts; ++i) {
        int32_t value;
        std::memcpy(&value, from + 4 * i, 4);
        sum += value;
    }
    return sum;
}

void BM_StoreInt32Plain(benchmark::State& state)
{
    std::vector<uint8_t> bytes(kBytes);
    Measure(state, [&] {
        StorePlainInt32s(bytes.data());
        benchmark::DoNotOptimize(bytes.data());
        benchmark::ClobberMemory();
    });
}

void BM_LoadInt32Plain(benchmark::State& state)
{
    const std::vector<uint8_t> bytes = Int32Bytes();
    Measure(state, [&] { benchmark::DoNotOptimize(LoadPlainInt32s(bytes.data())); });
}

void BM_WriteShortStrings(benchmark::State& state)
{
    Measure(state, [] {
        RTS::BinaryWriter writer;
        for (size_t i = 0; i < kStrings; ++i) writer.WriteString(kShortText);
        benchmark::DoNotOptimize(writer.Bytes().data());
    });
}

// Strings are read into a string the decoder keeps, as a field of the record it fills.
void BM_ReadShortStrings(benchmark::State& state)
{
    const std::vector<uint8_t> bytes = StringBytes();
    std::u16string text;
    Measure(state, [&] {
        auto reader = RTS::BinaryReader::Over(bytes);
        size_t total = 0;
        for (size_t i = 0; i < kStrings; ++i) {
            reader.ReadString(text);
            total += text.size();
        }
        benchmark::DoNotOptimize(total);
    });
}

}  // namespace

BENCHMARK(BM_Memcpy);
BENCHMARK(BM_WriteInt32);
BENCHMARK(BM_ReadInt32);
BENCHMARK(BM_StoreInt32Plain);
BENCHMARK(BM_LoadInt32Plain);
BENCHMARK(BM_WriteShortStrings);
BENCHMARK(BM_ReadShortStrings);
