#pragma once

// The engine on its headless core over the demo data, as the benchmarks of scenes and layers run it.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "DemoData.h"
#include "engine/Engine.h"
#include "engine/Scene.h"

namespace bench {

inline void Frame()
{
    eng::Engine::ProcessEvents();
    eng::Engine::UpdateFrame();
}

// False, with the benchmark skipped, when the core (with its window, unless headless) or the demo
// data cannot be had.
inline bool StartEngine(benchmark::State& state, eng::core::DeviceKind device, bool waitVSync = true)
{
    if (!HaveDemoData(state)) {
        return false;
    }
    eng::Engine::SetCoreLibraryPath((GameFolder() / "libEngine_core.so").string());
    eng::InitOptions options;
    options.deviceKind = static_cast<int32_t>(device);
    if (!waitVSync) {
        options.waitVSync = 0;
    }
    if (!eng::Engine::Initialize(u"bench", 960, 540, options)) {
        state.SkipWithError("no engine or no window");
        return false;
    }
    if (!eng::Engine::GetFile()->AddRootDirectory(DemoDataFolder().u16string())) {
        eng::Engine::Terminate();
        state.SkipWithError("no demo data");
        return false;
    }
    return true;
}

inline bool StartHeadlessEngine(benchmark::State& state, bool waitVSync = true)
{
    return StartEngine(state, eng::core::DeviceKind::Headless, waitVSync);
}

// Lets go of the benchmark's scene, so that its objects go before the engine does.
inline void LeaveScene()
{
    eng::Engine::ChangeScene(std::make_shared<eng::Scene>(), true);
    Frame();
    Frame();
}

}  // namespace bench
