/*
 * Holds the live-object count, created at zero on first use.
 */
#include "engine/core/impl/Counted.h"

namespace eng::core {

std::atomic<int32_t>& LiveObjectCount()
{
    static std::atomic<int32_t> count{0};
    return count;
}

}  // namespace eng::core
