/*
 * Reads the steady clock, which changes of the system's date do not move, and cuts its
 * milliseconds to 32 bits.
 */
#include "cloud/platform/TickClock.h"

#include <chrono>

namespace Cloud::Platform {

namespace {

class SystemTickClock : public TickClock {
public:
    uint32_t now() const override
    {
        const auto since = std::chrono::steady_clock::now().time_since_epoch();
        return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
    }
};

}  // namespace

const TickClock& TickClock::system()
{
    // Built once, on the first call, even when threads race.
    static const SystemTickClock clock;
    return clock;
}

}  // namespace Cloud::Platform
