#pragma once

// The demo data that the benchmarks of the game's kinds, scenes and files measure. Without it they
// would time kinds with zero values and scenes without pictures, and print figures that look like
// any others: every such benchmark passes through HaveDemoData first and is skipped, naming what is
// missing. The run's header names the data it ran on ("demo_data"), so that two runs compared side
// by side show whether they measured the same.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "BuildFolder.h"
#include "data/StartupDataFiles.h"

namespace bench {

inline std::filesystem::path DemoDataFolder()
{
    return BuildFolder() / "data";
}

// The first file of the demo data that is not there, or empty when none is missing: the mark the
// generator leaves once it has written everything, the packages, and each file the game starts with.
inline std::string MissingDemoData()
{
    std::error_code error;
    const auto missing = [&error](const std::filesystem::path& path) {
        return !std::filesystem::is_regular_file(path, error);
    };
    for (const auto& path :
         {DemoDataFolder() / ".generated", GameFolder() / "Data.pack", GameFolder() / "Data01.pack"}) {
        if (missing(path)) return path.string();
    }
    for (const StartupDataFile& file : StartupDataFiles()) {
        if (const auto path = DemoDataFolder() / file.Path(); missing(path)) return path.string();
    }
    return {};
}

// True when the demo data is whole; otherwise the benchmark is skipped with what is missing, so that
// no figure of it is printed.
inline bool HaveDemoData(benchmark::State& state)
{
    static const std::string missing = MissingDemoData();
    if (missing.empty()) return true;
    state.SkipWithError(("no demo data (" + missing + " is missing): build the target demo_data").c_str());
    return false;
}

// The parameter files' bytes in one FNV-1a hash, which two runs on the same data share.
inline std::string DemoDataFingerprint()
{
    if (const std::string missing = MissingDemoData(); !missing.empty()) return "missing " + missing;
    uint64_t hash = 14695981039346656037ull;
    for (const StartupDataFile& file : StartupDataFiles()) {
        std::ifstream in(DemoDataFolder() / file.Path(), std::ios::binary);
        for (auto byte = std::istreambuf_iterator<char>(in); byte != std::istreambuf_iterator<char>(); ++byte) {
            hash = (hash ^ static_cast<uint8_t>(*byte)) * 1099511628211ull;
        }
    }
    char text[17];
    std::snprintf(text, sizeof(text), "%016llx", static_cast<unsigned long long>(hash));
    return DemoDataFolder().string() + " " + text;
}

inline const bool kDemoDataNamed = [] {
    benchmark::AddCustomContext("demo_data", DemoDataFingerprint());
    return true;
}();

}  // namespace bench
