/*
 * Loads the core's shared library at run time and resolves its two factories by name. Open returns
 * an object only when both were found, so calls through the stored pointers need no null checks.
 * The destructor closes the handle, after which those pointers are no longer valid.
 */
#include "engine/core/CoreLibrary.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

namespace eng::core {

std::shared_ptr<CoreLibrary> CoreLibrary::Open(const std::string& path)
{
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        std::fprintf(stderr, "engine: cannot load the core library: %s\n", dlerror());
        return nullptr;
    }
    std::shared_ptr<CoreLibrary> library(new CoreLibrary());
    // Stored before the lookups, so the early return below closes the library through the
    // destructor.
    library->handle_ = handle;
    library->create_ = reinterpret_cast<Core* (*)()>(dlsym(handle, "Engine_CreateCore"));
    library->count_ = reinterpret_cast<int32_t (*)()>(dlsym(handle, "Engine_GetGlobalReferenceCount"));
    if (library->create_ == nullptr || library->count_ == nullptr) {
        std::fprintf(stderr, "engine: %s lacks the core factories\n", path.c_str());
        return nullptr;
    }
    return library;
}

std::string CoreLibrary::DefaultPath()
{
    std::error_code error;
    const auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
    // Falls back to the working directory when the link cannot be read.
    const auto folder = error ? std::filesystem::current_path() : executable.parent_path();
    return (folder / "libEngine_core.so").string();
}

CoreLibrary::~CoreLibrary()
{
    if (handle_ != nullptr) {
        dlclose(handle_);
    }
}

Core* CoreLibrary::CreateCore() const
{
    return create_();
}

int32_t CoreLibrary::GetGlobalReferenceCount() const
{
    return count_();
}

}  // namespace eng::core
