// A game message on its way to and from the room service: the parameter table {0: N bytes}
// written in the type-coded form and read back into values, beside memcpy of the same N bytes
// (the one copy neither direction can avoid). Compare the medians of BM_Cloud* with BM_Memcpy at
// the same size; target: within 5 x memcpy from 8 KiB up.
//
// BM_MergeRoomProperties: a receiver caching a room's table of N text-keyed properties, as it
// arrives and then as an update of every key; its time should grow with N, not with N squared.
//
// BM_BuildTableKeyByKey: a table of N entries built one entry at a time by a caller that does not
// know N beforehand; its time should grow with N, not with N squared.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "cloud/common/DeSerializerImplementation.h"
#include "cloud/common/SerializerImplementation.h"
#include "cloud/matchmaking/Room.h"
#include "cloud/wire/Parameters.h"

namespace {

using Cloud::Common::Object;
using Cloud::Common::Helpers::DeSerializerImplementation;
using Cloud::Common::Helpers::SerializerImplementation;
using Cloud::Wire::Parameters;

Parameters message(size_t bytes)
{
    const std::vector<uint8_t> payload(bytes, 0x5A);
    Parameters parameters;
    parameters.put(0, Object(payload.data(), Cloud::Common::TypeCode::BYTE, 0, static_cast<int>(bytes), true));
    return parameters;
}

void BM_Memcpy(benchmark::State& state)
{
    const auto bytes = static_cast<size_t>(state.range(0));
    std::vector<uint8_t> from(bytes, 1), to(bytes);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

void BM_CloudEncode(benchmark::State& state)
{
    const auto bytes = static_cast<size_t>(state.range(0));
    const Parameters parameters = message(bytes);
    for (auto _ : state) {
        SerializerImplementation writer;
        writer.pushParameters(parameters);
        benchmark::DoNotOptimize(writer.getData());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

void BM_CloudDecode(benchmark::State& state)
{
    const auto bytes = static_cast<size_t>(state.range(0));
    SerializerImplementation writer;
    writer.pushParameters(message(bytes));
    for (auto _ : state) {
        DeSerializerImplementation reader(writer.getData(), writer.getSize());
        Parameters parameters;
        if (!reader.popParameters(parameters) || parameters.getHashtable().getSize() != 1) {
            state.SkipWithError("the message did not read back");
        }
        benchmark::DoNotOptimize(parameters.getHashtable().getValueAt(0).getData());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

Cloud::Common::Hashtable textKeyed(int count, int salt)
{
    Cloud::Common::Hashtable table;
    for (int i = 0; i < count; ++i) {
        Cloud::Common::JString key(u"property");
        key += i;
        table.putNew(Cloud::Common::KeyObject<Cloud::Common::JString>(key), Cloud::Common::ValueObject<int>(i ^ salt));
    }
    return table;
}

void BM_MergeRoomProperties(benchmark::State& state)
{
    const auto count = static_cast<int>(state.range(0));
    const Cloud::Common::Hashtable arriving = textKeyed(count, 0);
    const Cloud::Common::Hashtable update = textKeyed(count, 1);
    for (auto _ : state) {
        Cloud::Matchmaking::Room room(u"room", arriving);
        room.cacheProperties(update);
        if (room.getCustomProperties().getSize() != static_cast<unsigned>(count) ||
            *room.getCustomProperties().getValue(Cloud::Common::JString(u"property1")) != Cloud::Common::ValueObject<int>(0)) {
            state.SkipWithError("the properties did not merge");
        }
    }
    state.SetItemsProcessed(state.iterations() * count);
}

void BM_BuildTableKeyByKey(benchmark::State& state)
{
    const auto count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        Cloud::Common::Hashtable table;
        for (int i = 0; i < count; ++i) {
            table.putNew(Cloud::Common::KeyObject<int>(i), Cloud::Common::ValueObject<int>(count - i));
        }
        if (table.getSize() != static_cast<unsigned>(count) ||
            table.getValueAt(0) != Cloud::Common::ValueObject<int>(count)) {
            state.SkipWithError("the table was not built");
        }
    }
    state.SetItemsProcessed(state.iterations() * count);
}

void Sizes(benchmark::internal::Benchmark* benchmark)
{
    for (const int64_t bytes : {64, 1024, 8192, 32768}) {
        benchmark->Arg(bytes);
    }
}

BENCHMARK(BM_Memcpy)->Apply(Sizes);
BENCHMARK(BM_CloudEncode)->Apply(Sizes);
BENCHMARK(BM_CloudDecode)->Apply(Sizes);
BENCHMARK(BM_MergeRoomProperties)->Arg(1000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildTableKeyByKey)->Arg(1000)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace
