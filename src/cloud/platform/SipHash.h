#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace Cloud::Platform {

// SipHash-2-4, a keyed hash of short inputs: whoever does not know the key can neither predict nor
// forge its values, and it costs tens of nanoseconds, so a server can stamp what it answers to
// anyone with it.
class SipHash {
public:
    using Key = std::array<uint8_t, 16>;

    static uint64_t hash(const Key& key, const uint8_t* bytes, size_t length);
};

}  // namespace Cloud::Platform
