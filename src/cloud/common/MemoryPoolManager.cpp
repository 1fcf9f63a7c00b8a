#include "cloud/common/MemoryPoolManager.h"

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

MemoryPoolManager::MemoryPoolManager()
{
    // Below 1024 bytes a class's first chunk holds 1024 bytes of payload; larger classes grow by
    // one block.
    for (unsigned c = 0; c < kClasses; ++c) {
        pools_[c].configure(1u << c, c < 10 ? 1024u >> c : 1u);
    }
}

MemoryPoolManager& MemoryPoolManager::instance()
{
    static MemoryPoolManager* const manager = new MemoryPoolManager;
    return *manager;
}

unsigned MemoryPoolManager::classOf(size_t bytes)
{
    return static_cast<unsigned>(std::bit_width(bytes - 1));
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

uint32_t MemoryPoolManager::blockSize(const void* address)
{
    uint32_t size;
    std::memcpy(&size, static_cast<const char*>(address) - kHeaderSize, sizeof size);
    return size;
}

void* MemoryPoolManager::malloc(size_t size)
{
    checkSize(size);
    if (size + kHeaderSize > kLargestPooled) {
        return heapMalloc(size);
    }
    return writeHeader(allocate(size + kHeaderSize), size);
}

void MemoryPoolManager::free(void* address)
{
    if (address == nullptr) {
        return;
    }
    if (blockSize(address) + kHeaderSize > kLargestPooled) {
        heapFree(address);
    } else {
        release(static_cast<char*>(address) - kHeaderSize);
    }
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
