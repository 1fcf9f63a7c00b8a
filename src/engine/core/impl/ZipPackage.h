#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "engine/core/impl/Mount.h"

struct zip;

namespace eng::core {

// A zip package read with libzip; entries may be encrypted (AES) with the package's password.
class ZipPackage : public Mount {
public:
    // Null (with a message on standard error) when the archive cannot be opened, or when a
    // password is given and does not open the package's encrypted entries.
    static std::unique_ptr<ZipPackage> Open(const std::string& path, const std::string& password);
    ~ZipPackage() override;

    bool Contains(const std::string& key) const override;
    bool Read(const std::string& key, std::vector<uint8_t>& bytes) override;

private:
    ZipPackage(zip* archive, std::string path);
    bool CheckPassword();
    bool ReadIndex(uint64_t index, std::vector<uint8_t>& bytes);

    zip* archive_;
    std::string path_;
    std::unordered_map<std::string, uint64_t> entries_;
    std::mutex mutex_;
};

}  // namespace eng::core
