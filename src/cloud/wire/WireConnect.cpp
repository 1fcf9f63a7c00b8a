/*
 * Keeps a connection alive through an atomic reference count that starts at one for its creator.
 */
#include "cloud/wire/WireConnect.h"

#include "cloud/common/MemoryManagement.h"

namespace Cloud::Wire::Internal {

WireConnect* WireConnect::retain()
{
    references_.fetch_add(1, std::memory_order_relaxed);
    return this;
}

void WireConnect::release()
{
    // fetch_sub returns the old value, so 1 means the last reference; acquire-release makes other
    // holders' writes visible before destruction.
    if (references_.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        Common::MemoryManagement::deallocate(this);
    }
}

}  // namespace Cloud::Wire::Internal
