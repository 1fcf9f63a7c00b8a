// A deflate bomb inside a package: 500 MiB of zeros, deflated to about half a megabyte, read by
// the engine core's package file system in a process of its own. peak_mb is that process's peak
// resident memory. BM_BombAsTable stores it as a table (".dat"), which its kind's cap refuses;
// BM_BombUnderTheGeneralCap stores it under a name of no known kind, which keeps the general cap
// that every entry had before kinds had caps of their own, so it is read whole. read is 1 when the
// bytes came back.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/impl/PackageFileSystem.h"
#include "engine/core/impl/PackageWriter.h"

namespace {

namespace fs = std::filesystem;

constexpr size_t kBombBytes = 500u << 20;

// The package, written once per run and removed at its end.
struct Package {
    Package() : path(fs::temp_directory_path() / ("bench_bomb_" + std::to_string(getpid()) + ".pack"))
    {
        std::vector<uint8_t> zeros(kBombBytes, 0);
        eng::core::WritePackage(path.string(), {{"Parameter/Bomb.dat", zeros}, {"Bomb.bin", zeros}}, "");
    }
    ~Package() { fs::remove(path); }
    fs::path path;
};

const fs::path& BombPackage()
{
    static const Package package;
    return package.path;
}

// Reads `entry` from the package in a child process; its peak memory in MB, and whether it read.
std::pair<double, bool> ReadInChild(const std::u16string& entry)
{
    const pid_t pid = fork();
    if (pid == 0) {
        const int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, STDERR_FILENO);
        eng::core::PackageFileSystem files;
        const fs::path& package = BombPackage();
        const bool read = files.AddPackage(std::u16string(package.string().begin(), package.string().end())) &&
                          files.ReadAll(entry).has_value();
        _exit(read ? 0 : 1);
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    return {static_cast<double>(usage.ru_maxrss) / 1024.0, WIFEXITED(status) && WEXITSTATUS(status) == 0};
}

void ReadBomb(benchmark::State& state, const std::u16string& entry)
{
    BombPackage();
    double peakMb = 0;
    bool read = false;
    for (auto _ : state) {
        std::tie(peakMb, read) = ReadInChild(entry);
    }
    state.counters["peak_mb"] = peakMb;
    state.counters["read"] = read ? 1 : 0;
    state.counters["package_kb"] = static_cast<double>(fs::file_size(BombPackage())) / 1024.0;
}

void BM_BombAsTable(benchmark::State& state) { ReadBomb(state, u"Parameter/Bomb.dat"); }
void BM_BombUnderTheGeneralCap(benchmark::State& state) { ReadBomb(state, u"Bomb.bin"); }

BENCHMARK(BM_BombAsTable)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BombUnderTheGeneralCap)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
