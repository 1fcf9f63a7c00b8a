#include "cloud/common/MemoryPool.h"

#include <new>

namespace Cloud::Common {

MemoryPool::~MemoryPool()
{
    while (chunks_ != nullptr) {
        Chunk* previous = chunks_->previous;
        ::operator delete(chunks_);
        chunks_ = previous;
    }
}

void MemoryPool::configure(uint32_t blockSize, uint32_t growCount, uint32_t growIncrement)
{
    blockSize_ = blockSize;
    growCount_ = growCount;
    growIncrement_ = growIncrement;
}

size_t MemoryPool::stride() const
{
    return (kPayloadOffset + blockSize_ + 7) / 8 * 8;
}

void MemoryPool::grow(uint32_t count)
{
    auto* chunk = static_cast<Chunk*>(::operator new(sizeof(Chunk) + count * stride()));
    chunk->previous = chunks_;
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
    block->owner = this;
    uncut_ += stride();
    --uncutCount_;
    return block;
}

void* MemoryPool::allocate()
{
    if (empty()) {
        grow(growCount_);
    }
    Header* block = take();
    if (empty()) {
        const uint32_t count = growIncrement_ != 0 ? growIncrement_ : growCount_;
        grow(count);
        growCount_ += count;
    }
    return reinterpret_cast<char*>(block) + kPayloadOffset;
}

void MemoryPool::release(void* block)
{
    Header* header = headerOf(block);
    header->next = header->owner->head_;
    header->owner->head_ = header;
}

size_t MemoryPool::freeBlocks() const
{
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
