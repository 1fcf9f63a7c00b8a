// Mounts arbitrary bytes as a zip package, with and without a password, and reads the first entries
// it lists: a damaged archive must fail to mount or fail the read, never crash, hang or allocate what
// its bytes cannot back.
#include <dlfcn.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Settings.h"
#include "engine/core/impl/PackagePath.h"
#include "engine/core/impl/Utf.h"
#include "engine/core/impl/ZipPackage.h"

#include <zip.h>

using namespace eng::core;

namespace {

// Opening an encrypted entry derives its key anew (a thousand rounds of HMAC-SHA1, some 20 ms under
// the sanitizers), so a unit reads a few entries; more would only repeat the same paths slowly.
constexpr zip_int64_t kMaxEntriesRead = 8;

std::string PackagePath()
{
    static const std::string path = "/tmp/fuzz_packages_" + std::to_string(getpid()) + ".zip";
    return path;
}

void ReadEverything(const std::string& path, const std::string& password)
{
    auto package = ZipPackage::Open(path, password);
    if (!package) {
        return;
    }
    // The entry names, found the way the package finds them.
    int error = 0;
    zip* archive = zip_open(path.c_str(), ZIP_RDONLY, &error);
    if (archive == nullptr) {
        return;
    }
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count && i < kMaxEntriesRead; ++i) {
        const char* name = zip_get_name(archive, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS);
        const auto key = name != nullptr ? PackagePathKey(name) : std::nullopt;
        std::vector<uint8_t> bytes;
        if (key && package->Contains(*key)) {
            package->Read(*key, bytes);
        }
    }
    zip_discard(archive);
}

}  // namespace

// Debian's libzip 1.7 frees none of the layers it built for an entry whose open fails (a damaged
// encrypted entry); that is libzip's to fix, and the leak checker would otherwise stop every run on
// it. Only that function is named, so the packages' own handles stay checked. libzip is built
// without frame pointers: only the full unwinder reaches its exported function from the
// allocation, and this target allocates little enough to afford it.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:zip_fopen_index_encrypted\n";
}

// That suppression also covers the handle a successful open returns, so an entry the package
// opens and never closes would pass unseen: the target counts the package's open entries itself,
// through the two calls the package makes (its own definitions take the package's calls; they
// hand them on to libzip's).
namespace {

int g_openEntries = 0;

template <typename Function>
Function* Libzip(const char* name)
{
    return reinterpret_cast<Function*>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" zip_file_t* zip_fopen_index(zip_t* archive, zip_uint64_t index, zip_flags_t flags)
{
    static auto* const open = Libzip<zip_file_t*(zip_t*, zip_uint64_t, zip_flags_t)>("zip_fopen_index");
    zip_file_t* file = open(archive, index, flags);
    g_openEntries += file != nullptr ? 1 : 0;
    return file;
}

extern "C" int zip_fclose(zip_file_t* file)
{
    static auto* const close = Libzip<int(zip_file_t*)>("zip_fclose");
    g_openEntries -= file != nullptr ? 1 : 0;
    return close(file);
}

extern "C" const char* __asan_default_options()
{
    return "fast_unwind_on_malloc=0";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FILE* file = std::fopen(PackagePath().c_str(), "wb");
    if (file == nullptr) {
        return 0;
    }
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    ReadEverything(PackagePath(), "");
    static const std::string password = ToUtf8(Settings::kPackagePassword);
    ReadEverything(PackagePath(), password);
    std::remove(PackagePath().c_str());
    if (g_openEntries != 0) {
        std::fprintf(stderr, "fuzz_packages: %d entries of the package were left open\n", g_openEntries);
        std::abort();
    }
    return 0;
}
