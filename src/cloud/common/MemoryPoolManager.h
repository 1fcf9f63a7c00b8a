#pragma once

#include <atomic>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "cloud/common/MemoryPool.h"

namespace Cloud::Common {

// The pooled allocator: 32 size classes of 2^0 to 2^31 bytes behind one spin lock, and the raw
// blocks on top of them. A raw block is a 4-byte header holding the requested size followed by
// the requested bytes; blocks of up to 32768 bytes with their header come from the pools, larger
// ones from the global heap. In the process's manager each thread keeps a short list of free raw
// blocks of every pooled class, so that most blocks are taken and given back without the lock;
// the lists are filled and emptied in batches, and go back to the pools when their thread ends.
// The pools keep their chunks until they are trimmed.
class MemoryPoolManager {
public:
    MemoryPoolManager() : MemoryPoolManager(false) {}
    MemoryPoolManager(const MemoryPoolManager&) = delete;
    MemoryPoolManager& operator=(const MemoryPoolManager&) = delete;
    // Returns every chunk to the global heap, whatever blocks are still in use.
    ~MemoryPoolManager() = default;

    // The process's manager. It is never destroyed: threads that outlive main and the static
    // objects destroyed after it may still release blocks, so its chunks go back only with the
    // process.
    static MemoryPoolManager& instance()
    {
        static MemoryPoolManager* const manager = new MemoryPoolManager(true);
        return *manager;
    }

    // A block of the smallest class that holds `bytes`, from the pools under the lock; none for 0
    // bytes.
    void* allocate(size_t bytes);
    void release(void* block);

    void* malloc(size_t size);
    void free(void* address);
    // Gives the calling thread's free blocks back to the pools and returns every chunk that then
    // holds no block in use to the global heap; the bytes returned. It walks every free list under
    // the lock: for a process's quiet moments, after many blocks went.
    size_t trim();

    // Raw blocks on the global heap, laid out like pooled ones (the size header right before the
    // payload), for large blocks and for builds that keep the pools out of the way of sanitizers.
    static void* heapMalloc(size_t size);
    static void heapFree(void* address);

    // The size written in a raw block's header.
    static uint32_t blockSize(const void* address)
    {
        uint32_t size;
        std::memcpy(&size, static_cast<const char*>(address) - kHeaderSize, sizeof size);
        return size;
    }

    static unsigned classOf(size_t bytes) { return static_cast<unsigned>(std::bit_width(bytes - 1)); }
    const MemoryPool& pool(unsigned classIndex) const { return pools_[classIndex]; }

    static constexpr unsigned kClasses = 32;
    static constexpr size_t kHeaderSize = 4;
    // The largest raw block, header included, that the pools serve.
    static constexpr size_t kLargestPooled = 0x8000;

    // The classes the raw blocks from the pools fall in.
    static constexpr unsigned kRawClasses = std::bit_width(kLargestPooled - 1) + 1;

private:
    class Lock;
    struct ThreadBlocks;
    struct ThreadEnd;

    // Only the process's manager keeps lists per thread: a thread's lists serve one manager, and
    // hold its blocks until the thread ends.
    explicit MemoryPoolManager(bool threadLists);

    void* takeRaw(unsigned classIndex);
    void giveRaw(unsigned classIndex, void* block);
    // This thread's lists, opened on first use; none once the thread is ending.
    ThreadBlocks* threadBlocks();
    ThreadBlocks* openThreadBlocks();
    void refill(ThreadBlocks& lists, unsigned classIndex);
    void spill(ThreadBlocks& lists, unsigned classIndex, unsigned keep);

    MemoryPool pools_[kClasses];
    std::atomic<uint8_t> locked_{0};
    const bool threadLists_;
    static thread_local ThreadBlocks threadBlocks_;
};

}  // namespace Cloud::Common
