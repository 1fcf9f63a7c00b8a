#pragma once

#include <cstdint>

#include "cloud/common/ToString.h"

namespace Cloud::Common {

// A millisecond tick count. Differences are taken in 32-bit two's complement, so they stay right
// across the wrap of the tick counter.
class CloudTime : public Base {
public:
    explicit CloudTime(int32_t milliseconds) : milliseconds_(milliseconds) {}

    int32_t getMilliseconds() const { return milliseconds_; }

    CloudTime operator-(const CloudTime& other) const
    {
        return CloudTime(static_cast<int32_t>(static_cast<uint32_t>(milliseconds_) - static_cast<uint32_t>(other.milliseconds_)));
    }

    JString& toString(JString& out, bool withTypes = false) const override;
    using ToString::toString;

private:
    int32_t milliseconds_;
};

}  // namespace Cloud::Common
