#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace eng::core {

// Files are never larger than this; a bigger entry is treated as damaged.
inline constexpr uint64_t kMaxFileBytes = 512ull << 20;

// One mounted package or folder. Keys come from PackagePathKey.
class Mount {
public:
    virtual ~Mount() = default;
    virtual bool Contains(const std::string& key) const = 0;
    // False (with a message on standard error) when the file is missing or cannot be read whole.
    virtual bool Read(const std::string& key, std::vector<uint8_t>& bytes) = 0;
};

}  // namespace eng::core
