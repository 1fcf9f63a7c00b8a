#pragma once

#include <cstddef>
#include <cstdint>

namespace Cloud::Common {

// One size class of the pooled allocator: a free list of blocks of one power-of-two size, cut
// from chunks taken from the global heap. Blocks go back to the list; a chunk goes back to the heap
// when the pool is trimmed while none of its blocks is in use, or when the pool is destroyed. Not
// synchronised: the manager's lock guards it.
// A chunk is cut one block at a time as blocks are asked for, not all at once when it comes: the
// chunks double (up to a cap), and laying out a large one would touch every page of it while every
// other thread of the process waits on the lock.
class MemoryPool {
public:
    MemoryPool() = default;
    MemoryPool(const MemoryPool&) = delete;
    MemoryPool& operator=(const MemoryPool&) = delete;
    ~MemoryPool();

    // growIncrement 0: every refill after the first is as large as all earlier growth together, up
    // to the largest chunk.
    void configure(uint32_t blockSize, uint32_t growCount, uint32_t growIncrement = 0);

    void* allocate();
    // Returns the chunks none of whose blocks is in use to the global heap, and grows again from
    // the size of what is left; the bytes returned. It walks the free list: for quiet moments.
    size_t trim();
    // Gives a block back to the pool that made it.
    static void release(void* block);

    // A list of free blocks kept outside the pools (by a thread, for one class) is linked through
    // the same word of the block's header that links a pool's own list.
    static void* nextOf(const void* block)
    {
        Header* next = headerOf(block)->next;
        return next != nullptr ? reinterpret_cast<char*>(next) + kPayloadOffset : nullptr;
    }
    static void link(void* block, void* next) { headerOf(block)->next = next != nullptr ? headerOf(next) : nullptr; }

    uint32_t blockSize() const { return blockSize_; }
    uint32_t growCount() const { return growCount_; }
    // Walks the lists: for tests, while no other thread allocates.
    size_t freeBlocks() const;
    size_t chunkCount() const;

    // A block's header holds the next free block and its pool; the pool hands out the address
    // this far behind the block's start, which is 4 bytes short of an 8-byte boundary, so that
    // behind the raw blocks' 4-byte size header every payload is 8-byte aligned.
    static constexpr size_t kPayloadOffset = 20;
    // The chunks double only up to this, so that a block still in use keeps little of a class's
    // memory from going back when the pool is trimmed.
    static constexpr size_t kLargestChunkBytes = 256 * 1024;

private:
    struct Header {
        Header* next;
        MemoryPool* owner;
    };
    struct Chunk {
        Chunk* previous;
        uint32_t count;
    };
    struct Span;

    static Header* headerOf(const void* block)
    {
        return reinterpret_cast<Header*>(static_cast<char*>(const_cast<void*>(block)) - kPayloadOffset);
    }
    void grow(uint32_t count);
    size_t stride() const;
    // The most blocks a chunk holds.
    uint32_t largestChunk() const;
    bool empty() const { return head_ == nullptr && uncutCount_ == 0; }
    Header* take();

    Header* head_ = nullptr;
    // The rest of the newest chunk, not yet cut into blocks.
    char* uncut_ = nullptr;
    uint32_t uncutCount_ = 0;
    uint32_t blockSize_ = 0;
    uint32_t growCount_ = 0;
    uint32_t firstGrowCount_ = 0;
    uint32_t growIncrement_ = 0;
    Chunk* chunks_ = nullptr;
};

}  // namespace Cloud::Common
