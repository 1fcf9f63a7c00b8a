// The server sends every live object's state every 6th tick, and every peer decodes it: a batch of
// the team state and 500 object states, encoded and decoded, beside memcpy of the same bytes in the
// same run. "x_memcpy" is how many times longer than memcpy a pass takes, medians of alternating
// samples that each time a batch of passes or copies.
#include <benchmark/benchmark.h>

#include <vector>

#include "MedianTiming.h"
#include "MemcpyBaseline.h"
#include "model/command/ServerCommands.h"

namespace {

using namespace KwM::Game;

constexpr int kObjects = 500;

CommandList StateBatch()
{
    CommandList commands;
    auto state = KwM::MakeReference<Command_S2C_State>();
    state->gameState = kStateWave;
    state->respawnCountdowns = {0, 0, 120, 0};
    state->startFlags = {false, false, false, false};
    commands.push_back(state);
    for (int i = 0; i < kObjects; ++i) {
        auto object = KwM::MakeReference<Command_S2C_CharactorState>();
        object->objectId = 1000 + i;
        object->side = 1;
        object->hp = static_cast<uint16_t>(10 * i);
        object->x = 16.0f + static_cast<float>(i % 64) * 32.0f;
        object->y = 16.0f + static_cast<float>(i / 64) * 32.0f;
        object->facingX = 0.6f;
        object->facingY = -0.8f;
        commands.push_back(object);
    }
    return commands;
}

std::vector<uint8_t> Encoded(const CommandList& commands)
{
    std::vector<uint8_t> bytes;
    Command::WriteCommands(commands, bytes);
    return bytes;
}

// Runs the loop and reports the batch's bytes per second and how many times longer one pass
// takes than memcpy of the same bytes ("x_memcpy").
template <class Pass>
void Measure(benchmark::State& state, size_t size, Pass pass)
{
    for (auto _ : state) pass();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * (kObjects + 1)));
    const bench::PairedSeconds seconds = bench::MedianSecondsPerRun(pass, MemcpyRun(size));
    state.counters["x_memcpy"] = 1.0 / seconds.ratio;
}

void BM_Memcpy(benchmark::State& state)
{
    const size_t size = Encoded(StateBatch()).size();
    Measure(state, size, MemcpyRun(size));
}

void BM_EncodeStateBatch(benchmark::State& state)
{
    const CommandList commands = StateBatch();
    std::vector<uint8_t> bytes = Encoded(commands);
    Measure(state, bytes.size(), [&] {
        Command::WriteCommands(commands, bytes);
        benchmark::DoNotOptimize(bytes.data());
    });
}

void BM_DecodeStateBatch(benchmark::State& state)
{
    const std::vector<uint8_t> bytes = Encoded(StateBatch());
    CommandList commands;
    Measure(state, bytes.size(), [&] {
        Command::ReadCommands(bytes, commands);
        benchmark::DoNotOptimize(commands.data());
    });
}

}  // namespace

BENCHMARK(BM_Memcpy);
BENCHMARK(BM_EncodeStateBatch);
BENCHMARK(BM_DecodeStateBatch);
