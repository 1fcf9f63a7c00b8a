// The views load a sound and an effect on every shot, hit and death: a load of a path loaded
// before must be a cache look-up, far from the cost of decoding the file again.
#include <benchmark/benchmark.h>

#include "DemoData.h"
#include "engine/core/impl/CoreImpl.h"
#include "engine/core/impl/Utf.h"

namespace {

using namespace eng::core;

std::u16string DemoDataDir()
{
    return ToUtf16(bench::DemoDataFolder().string());
}

// Owns one headless core for the length of a benchmark. The member initialiser creates the core
// before the constructor body runs, and the destructor gives it up, so a benchmark that returns
// early cleans up too.
class DemoCore {
public:
    DemoCore()
    {
        CoreOptions options;
        options.deviceKind = DeviceKind::Headless;
        core_->Initialize(u"bench", kScreenWidth, kScreenHeight, options);
        ok_ = core_->GetFile()->AddRootDirectory(DemoDataDir());
    }
    ~DemoCore()
    {
        // Terminate must come first: Release gives up the only reference held here, so core_ may
        // not be used after it.
        core_->Terminate();
        core_->Release();
    }
    bool Ok() const { return ok_; }
    CoreImpl* operator->() { return core_; }

private:
    CoreImpl* core_ = new CoreImpl();
    bool ok_ = false;
};

// Only the first pass can find the path not yet loaded. Each pass drops its reference, so later
// ones are look-ups only because the core itself keeps the sound.
void BM_LoadSoundSourceCached(benchmark::State& state)
{
    if (!bench::HaveDemoData(state)) return;
    DemoCore core;
    for (auto _ : state) {
        SoundSource* source = core->GetSound()->CreateSoundSource(u"SoundEffect/GameBasic/Unit_Created.wav", true);
        if (source == nullptr) {
            state.SkipWithError("a file of the demo data did not load");
            // SkipWithError does not leave the loop by itself; without the return, the null source
            // would be released below.
            return;
        }
        source->Release();
    }
}

void BM_LoadSoundSourceMiss(benchmark::State& state)
{
    if (!bench::HaveDemoData(state)) return;
    // Declared outside the loop so that they outlive every SoundImpl built on them and their setup
    // stays untimed.
    std::vector<SoundRecord> records;
    PackageFileSystem files;
    files.AddRootDirectory(DemoDataDir());
    for (auto _ : state) {
        SoundImpl sound(files, records);  // a fresh cache every time
        SoundSource* source = sound.CreateSoundSource(u"SoundEffect/GameBasic/Unit_Created.wav", true);
        if (source == nullptr) {
            state.SkipWithError("a file of the demo data did not load");
            return;
        }
        source->Release();
    }
}

void BM_LoadEffectCached(benchmark::State& state)
{
    if (!bench::HaveDemoData(state)) return;
    DemoCore core;
    for (auto _ : state) {
        Effect* effect = core->GetGraphics()->CreateEffect(u"Effect/UNIT_CREATED.efk");
        if (effect == nullptr) {
            state.SkipWithError("a file of the demo data did not load");
            return;
        }
        effect->Release();
    }
}

BENCHMARK(BM_LoadSoundSourceCached);
// A miss is reported in microseconds, the cached loads in the default nanoseconds.
BENCHMARK(BM_LoadSoundSourceMiss)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadEffectCached);

}  // namespace
