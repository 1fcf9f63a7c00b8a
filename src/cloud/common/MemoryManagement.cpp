/*
 * Forwards raw block requests to the process's pool manager, or to its heap functions when
 * CLOUD_SYSTEM_HEAP is defined; a block must be freed through the same variant that allocated it.
 */
#include "cloud/common/MemoryManagement.h"

#include "cloud/common/MemoryPoolManager.h"

namespace Cloud::Common::MemoryManagement {

#ifdef CLOUD_SYSTEM_HEAP

void* malloc(size_t size)
{
    return MemoryPoolManager::heapMalloc(size);
}

void free(void* address)
{
    MemoryPoolManager::heapFree(address);
}

size_t trim()
{
    // This variant has no pool to trim.
    return 0;
}

#else

void* malloc(size_t size)
{
    return MemoryPoolManager::instance().malloc(size);
}

void free(void* address)
{
    MemoryPoolManager::instance().free(address);
}

size_t trim()
{
    return MemoryPoolManager::instance().trim();
}

#endif

}  // namespace Cloud::Common::MemoryManagement
