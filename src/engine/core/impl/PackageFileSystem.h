#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/FileSystem.h"
#include "engine/core/impl/Mount.h"

namespace eng::core {

// The core's file system: packages and folders, searched in the order they were mounted.
class PackageFileSystem : public FileSystem {
public:
    bool AddPackage(const std::u16string& path, const std::u16string& password) override;
    bool AddPackage(const std::u16string& path) override;
    bool AddRootDirectory(const std::u16string& path) override;
    void ClearMounts() override;
    bool Exists(const std::u16string& path) const override;
    StaticFile* CreateStaticFile(const std::u16string& path) override;

    // The whole file, or nullopt (with a message on standard error). `quiet` leaves a missing
    // file unreported, for callers that try several names.
    std::optional<std::vector<uint8_t>> ReadAll(const std::u16string& path, bool quiet = false);

private:
    std::vector<std::unique_ptr<Mount>> mounts_;
};

}  // namespace eng::core
