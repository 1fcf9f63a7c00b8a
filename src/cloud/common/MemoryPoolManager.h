#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "cloud/common/MemoryPool.h"

namespace Cloud::Common {

// The pooled allocator: 32 size classes of 2^0 to 2^31 bytes behind one spin lock, and the raw
// blocks on top of them. A raw block is a 4-byte header holding the requested size followed by
// the requested bytes; blocks of up to 32768 bytes with their header come from the pools, larger
// ones from the global heap.
class MemoryPoolManager {
public:
    MemoryPoolManager();
    MemoryPoolManager(const MemoryPoolManager&) = delete;
    MemoryPoolManager& operator=(const MemoryPoolManager&) = delete;
    // Returns every chunk to the global heap, whatever blocks are still in use.
    ~MemoryPoolManager() = default;

    // The process's manager. It is never destroyed: threads that outlive main and the static
    // objects destroyed after it may still release blocks, so its chunks go back only with the
    // process.
    static MemoryPoolManager& instance();

    // A block of the smallest class that holds `bytes`; none for 0 bytes.
    void* allocate(size_t bytes);
    void release(void* block);

    void* malloc(size_t size);
    void free(void* address);

    // Raw blocks on the global heap, laid out like pooled ones (the size header right before the
    // payload), for large blocks and for builds that keep the pools out of the way of sanitizers.
    static void* heapMalloc(size_t size);
    static void heapFree(void* address);

    // The size written in a raw block's header.
    static uint32_t blockSize(const void* address);

    static unsigned classOf(size_t bytes);
    const MemoryPool& pool(unsigned classIndex) const { return pools_[classIndex]; }

    static constexpr unsigned kClasses = 32;
    static constexpr size_t kHeaderSize = 4;
    // The largest raw block, header included, that the pools serve.
    static constexpr size_t kLargestPooled = 0x8000;

private:
    class Lock;

    MemoryPool pools_[kClasses];
    std::atomic<uint8_t> locked_{0};
};

}  // namespace Cloud::Common
