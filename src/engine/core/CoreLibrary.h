#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Core.h"

namespace eng::core {

// The loaded core library (libEngine_core.so) and its two factories. The library stays loaded
// while this object lives; objects adopted with Adopt keep it alive, so it is unloaded together
// with the last of them and never while one of its objects still exists.
class CoreLibrary {
public:
    // Loads the library from `path`; null (with dlerror's text on standard error) when it cannot be
    // loaded or lacks a factory.
    static std::shared_ptr<CoreLibrary> Open(const std::string& path);
    // The library beside the running executable (what the game loads).
    static std::string DefaultPath();

    ~CoreLibrary();
    CoreLibrary(const CoreLibrary&) = delete;
    CoreLibrary& operator=(const CoreLibrary&) = delete;

    // A new core object with one reference, owned by the caller.
    Core* CreateCore() const;
    // The number of live core objects.
    int32_t GetGlobalReferenceCount() const;

private:
    CoreLibrary() = default;

    void* handle_ = nullptr;
    Core* (*create_)() = nullptr;
    int32_t (*count_)() = nullptr;
};

// Takes over the caller's reference of a core object: the shared pointer releases it, and holds
// the library until then. Null stays null.
template <typename T>
std::shared_ptr<T> Adopt(T* object, std::shared_ptr<CoreLibrary> library)
{
    if (object == nullptr) {
        return nullptr;
    }
    return std::shared_ptr<T>(object, [library = std::move(library)](T* released) { released->Release(); });
}

}  // namespace eng::core
