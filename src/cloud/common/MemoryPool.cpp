/*
 * Serves blocks of one size from chunks taken from the system heap. take prefers the list of
 * released blocks and otherwise cuts the next one from the newest chunk; release puts a block back
 * on its owner's list. Chunks go back to the heap only through trim, when all their blocks are
 * free, or through the destructor.
 */
#include "cloud/common/MemoryPool.h"

#include <algorithm>
#include <new>
#include <vector>

namespace Cloud::Common {

// Frees the chunks whole, so blocks still in use become invalid with the pool.
MemoryPool::~MemoryPool()
{
    while (chunks_ != nullptr) {
        Chunk* previous = chunks_->previous;
        ::operator delete(chunks_);
        chunks_ = previous;
    }
}

// Must come before the first allocation: stride() is computed from the block size each time, and a
// change would misplace the blocks of existing chunks.
void MemoryPool::configure(uint32_t blockSize, uint32_t growCount, uint32_t growIncrement)
{
    blockSize_ = blockSize;
    growCount_ = growCount;
    firstGrowCount_ = growCount;
    growIncrement_ = growIncrement;
}

size_t MemoryPool::stride() const
{
    // Rounds up to a multiple of 8 so that each header in a chunk stays aligned: a sum of 21 gives
    // 24.
    return (kPayloadOffset + blockSize_ + 7) / 8 * 8;
}

uint32_t MemoryPool::largestChunk() const
{
    // At least 1, so a block larger than the chunk limit still gets a chunk of its own.
    return static_cast<uint32_t>(std::max<size_t>(kLargestChunkBytes / stride(), 1));
}

// Call only when no uncut blocks are left, since the uncut range is overwritten and its remainder
// would be lost.
void MemoryPool::grow(uint32_t count)
{
    auto* chunk = static_cast<Chunk*>(::operator new(sizeof(Chunk) + count * stride()));
    chunk->previous = chunks_;
    chunk->count = count;
    chunks_ = chunk;
    uncut_ = reinterpret_cast<char*>(chunk + 1);
    uncutCount_ = count;
}

MemoryPool::Header* MemoryPool::take()
{
    if (head_ != nullptr) {
        Header* block = head_;
        head_ = block->next;
        return block;
    }
    auto* block = reinterpret_cast<Header*>(uncut_);
    // Written once, at the first cut; a block reused from the list still carries its owner.
    block->owner = this;
    uncut_ += stride();
    --uncutCount_;
    return block;
}

void* MemoryPool::allocate()
{
    if (empty()) {
        grow(std::min(growCount_, largestChunk()));
    }
    Header* block = take();
    // Refills as soon as the last block is taken. With a grow count of 10, no increment and room
    // under the chunk limit, the tenth allocation adds 10 blocks and the twentieth adds 20.
    if (empty()) {
        const uint32_t count = growIncrement_ != 0 ? growIncrement_ : std::min(growCount_, largestChunk());
        grow(count);
        growCount_ += count;
    }
    return reinterpret_cast<char*>(block) + kPayloadOffset;
}

void MemoryPool::release(void* block)
{
    Header* header = headerOf(block);
    // The list is found through the header, so the block returns to the pool that cut it and is
    // the next one that pool hands out.
    header->next = header->owner->head_;
    header->owner->head_ = header;
}

// A chunk's blocks and how many of them were found free.
struct MemoryPool::Span {
    const char* begin;
    Chunk* chunk;
    uint32_t free;

    bool unused() const { return free == chunk->count; }
};

size_t MemoryPool::trim()
{
    std::vector<Span> spans;
    for (Chunk* chunk = chunks_; chunk != nullptr; chunk = chunk->previous) {
        spans.push_back({reinterpret_cast<const char*>(chunk + 1), chunk, 0});
    }
    std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.begin < b.begin; });
    const auto spanOf = [&spans](const void* block) -> Span& {
        // Finds the last chunk that begins at or before the address: with chunks at 100 and 500, a
        // block at 300 belongs to the first. This needs the spans sorted by address.
        return *(std::upper_bound(spans.begin(), spans.end(), static_cast<const char*>(block),
                                  [](const char* address, const Span& span) { return address < span.begin; }) -
                 1);
    };
    for (const Header* block = head_; block != nullptr; block = block->next) {
        ++spanOf(block).free;
    }
    // Blocks never cut are on no list but count as free; without them a partly cut chunk could
    // never be found unused.
    if (uncutCount_ > 0) {
        spanOf(uncut_).free += uncutCount_;
    }
    if (std::none_of(spans.begin(), spans.end(), [](const Span& span) { return span.unused(); })) {
        return 0;
    }
    // Unlinks the free blocks of the doomed chunks first, because their headers lie in the memory
    // deleted below.
    for (Header** link = &head_; *link != nullptr;) {
        if (spanOf(*link).unused()) {
            *link = (*link)->next;
        } else {
            link = &(*link)->next;
        }
    }
    if (uncutCount_ > 0 && spanOf(uncut_).unused()) {
        uncut_ = nullptr;
        uncutCount_ = 0;
    }
    size_t returned = 0;
    uint32_t kept = 0;
    for (Chunk** link = &chunks_; *link != nullptr;) {
        Chunk* chunk = *link;
        if (spanOf(chunk + 1).unused()) {
            *link = chunk->previous;
            // The chunk's count must be read before its memory goes.
            returned += sizeof(Chunk) + chunk->count * stride();
            ::operator delete(chunk);
        } else {
            kept += chunk->count;
            link = &chunk->previous;
        }
    }
    // The next refill is as large as what is left, as it would have been had the pool grown to it.
    growCount_ = std::max(kept, firstGrowCount_);
    return returned;
}

size_t MemoryPool::freeBlocks() const
{
    // Starts with the blocks not yet cut, then walks the whole free list.
    size_t count = uncutCount_;
    for (const Header* block = head_; block != nullptr; block = block->next) {
        ++count;
    }
    return count;
}

size_t MemoryPool::chunkCount() const
{
    size_t count = 0;
    for (const Chunk* chunk = chunks_; chunk != nullptr; chunk = chunk->previous) {
        ++count;
    }
    return count;
}

}  // namespace Cloud::Common
