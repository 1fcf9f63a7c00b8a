#include "cloud/common/MemoryPoolManager.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <new>
#include <thread>

namespace Cloud::Common {

// Spins on the manager's flag. The holder only does list work (or takes one chunk), so waits are
// short; a waiter still gives its time slice away now and then, in case the holder was preempted.
class MemoryPoolManager::Lock {
public:
    explicit Lock(std::atomic<uint8_t>& flag) : flag_(flag)
    {
        for (unsigned attempts = 1;; ++attempts) {
            uint8_t expected = 0;
            if (flag_.compare_exchange_weak(expected, 1, std::memory_order_acquire, std::memory_order_relaxed)) {
                return;
            }
            if (attempts % 64 == 0) {
                std::this_thread::yield();
            }
        }
    }
    // A plain store: an exchange would be a second locked instruction on every block taken or
    // given back.
    ~Lock() { flag_.store(0, std::memory_order_release); }
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

private:
    std::atomic<uint8_t>& flag_;
};

// A thread's free raw blocks of the process's manager, one list a pooled class. Plain data, so the
// thread reaches it without a guard; the first use makes a ThreadEnd, whose destruction at the
// thread's end gives the blocks back and sends the thread's later frees to the lock.
struct MemoryPoolManager::ThreadBlocks {
    enum class State : uint8_t { Unused, Open, Ended };

    void* heads[kRawClasses];
    uint16_t counts[kRawClasses];
    State state;
};

struct MemoryPoolManager::ThreadEnd {
    ThreadEnd() = default;
    ThreadEnd(const ThreadEnd&) = delete;
    ThreadEnd& operator=(const ThreadEnd&) = delete;
    ~ThreadEnd()
    {
        ThreadBlocks& lists = threadBlocks_;
        for (unsigned c = 0; c < kRawClasses; ++c) {
            instance().spill(lists, c, 0);
        }
        lists.state = ThreadBlocks::State::Ended;
    }
};

thread_local MemoryPoolManager::ThreadBlocks MemoryPoolManager::threadBlocks_{};

namespace {

// The most blocks a thread keeps of a class: 128 KB of them, at least 4 and at most 128. A list
// that reaches it gives half back; an empty one takes half of it.
unsigned threadLimit(unsigned classIndex)
{
    return std::clamp((128u * 1024u) >> classIndex, 4u, 128u);
}

}  // namespace

MemoryPoolManager::MemoryPoolManager(bool threadLists) : threadLists_(threadLists)
{
    // Below 1024 bytes a class's first chunk holds 1024 bytes of payload; larger classes grow by
    // one block.
    for (unsigned c = 0; c < kClasses; ++c) {
        pools_[c].configure(1u << c, c < 10 ? 1024u >> c : 1u);
    }
}

void* MemoryPoolManager::allocate(size_t bytes)
{
    if (bytes == 0) {
        return nullptr;
    }
    if (bytes > (size_t{1} << (kClasses - 1))) {
        throw std::bad_alloc();
    }
    Lock lock(locked_);
    return pools_[classOf(bytes)].allocate();
}

void MemoryPoolManager::release(void* block)
{
    if (block == nullptr) {
        return;
    }
    Lock lock(locked_);
    MemoryPool::release(block);
}

namespace {

void checkSize(size_t size)
{
    // The header holds the size in 32 bits; the heap's layout adds 8 bytes.
    if (size > std::numeric_limits<uint32_t>::max() - 8) {
        throw std::bad_alloc();
    }
}

void* writeHeader(void* header, size_t size)
{
    const auto value = static_cast<uint32_t>(size);
    std::memcpy(header, &value, sizeof value);
    return static_cast<char*>(header) + MemoryPoolManager::kHeaderSize;
}

}  // namespace

inline MemoryPoolManager::ThreadBlocks* MemoryPoolManager::threadBlocks()
{
    ThreadBlocks& lists = threadBlocks_;
    return lists.state == ThreadBlocks::State::Open ? &lists : openThreadBlocks();
}

MemoryPoolManager::ThreadBlocks* MemoryPoolManager::openThreadBlocks()
{
    ThreadBlocks& lists = threadBlocks_;
    if (lists.state == ThreadBlocks::State::Ended) {
        return nullptr;
    }
    static thread_local ThreadEnd end;
    lists.state = ThreadBlocks::State::Open;
    return &lists;
}

void MemoryPoolManager::refill(ThreadBlocks& lists, unsigned classIndex)
{
    Lock lock(locked_);
    for (unsigned i = threadLimit(classIndex) / 2; i > 0; --i) {
        void* block = pools_[classIndex].allocate();
        MemoryPool::link(block, lists.heads[classIndex]);
        lists.heads[classIndex] = block;
    }
    lists.counts[classIndex] = static_cast<uint16_t>(threadLimit(classIndex) / 2);
}

void MemoryPoolManager::spill(ThreadBlocks& lists, unsigned classIndex, unsigned keep)
{
    if (lists.counts[classIndex] <= keep) {
        return;
    }
    Lock lock(locked_);
    while (lists.counts[classIndex] > keep) {
        void* block = lists.heads[classIndex];
        lists.heads[classIndex] = MemoryPool::nextOf(block);
        --lists.counts[classIndex];
        MemoryPool::release(block);
    }
}

void* MemoryPoolManager::takeRaw(unsigned classIndex)
{
    ThreadBlocks* lists = threadLists_ ? threadBlocks() : nullptr;
    if (lists == nullptr) {
        Lock lock(locked_);
        return pools_[classIndex].allocate();
    }
    if (lists->counts[classIndex] == 0) {
        refill(*lists, classIndex);
    }
    void* block = lists->heads[classIndex];
    lists->heads[classIndex] = MemoryPool::nextOf(block);
    --lists->counts[classIndex];
    return block;
}

void MemoryPoolManager::giveRaw(unsigned classIndex, void* block)
{
    ThreadBlocks* lists = threadLists_ ? threadBlocks() : nullptr;
    if (lists == nullptr) {
        Lock lock(locked_);
        MemoryPool::release(block);
        return;
    }
    MemoryPool::link(block, lists->heads[classIndex]);
    lists->heads[classIndex] = block;
    if (++lists->counts[classIndex] >= threadLimit(classIndex)) {
        spill(*lists, classIndex, threadLimit(classIndex) / 2);
    }
}

void* MemoryPoolManager::malloc(size_t size)
{
    checkSize(size);
    if (size + kHeaderSize > kLargestPooled) {
        return heapMalloc(size);
    }
    return writeHeader(takeRaw(classOf(size + kHeaderSize)), size);
}

void MemoryPoolManager::free(void* address)
{
    if (address == nullptr) {
        return;
    }
    const size_t raw = blockSize(address) + kHeaderSize;
    if (raw > kLargestPooled) {
        heapFree(address);
    } else {
        giveRaw(classOf(raw), static_cast<char*>(address) - kHeaderSize);
    }
}

size_t MemoryPoolManager::trim()
{
    if (ThreadBlocks* lists = threadLists_ ? threadBlocks() : nullptr) {
        for (unsigned c = 0; c < kRawClasses; ++c) {
            spill(*lists, c, 0);
        }
    }
    Lock lock(locked_);
    size_t returned = 0;
    for (MemoryPool& pool : pools_) {
        returned += pool.trim();
    }
    return returned;
}

// The global heap aligns to 16 bytes; the header sits in the second 4 bytes, so the payload is as
// aligned as a pooled one.
void* MemoryPoolManager::heapMalloc(size_t size)
{
    checkSize(size);
    auto* block = static_cast<char*>(::operator new(size + 2 * kHeaderSize));
    return writeHeader(block + kHeaderSize, size);
}

void MemoryPoolManager::heapFree(void* address)
{
    if (address != nullptr) {
        ::operator delete(static_cast<char*>(address) - 2 * kHeaderSize);
    }
}

}  // namespace Cloud::Common
