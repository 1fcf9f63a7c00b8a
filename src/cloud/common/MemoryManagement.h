#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

// Every heap block of the room-service client comes from here: raw blocks, counted arrays (an
// element count before the elements, which are constructed and destroyed here) and single
// objects. Blocks come from the process's pooled allocator, or straight from the system heap in
// builds made for sanitizers and fuzzing.

namespace Cloud::Common::MemoryManagement {

void* malloc(size_t size);
void free(void* address);
// Returns the memory of the pooled blocks that are no longer in use to the system heap; the bytes
// returned. It costs a walk of every free block: for quiet moments after many blocks went.
size_t trim();

namespace Detail {

// The count sits in the 4 bytes right before element 0; for elements aligned to 8 bytes it takes
// an 8-byte slot, so that element 0 keeps the block's 8-byte alignment.
template <typename T>
constexpr size_t countSlot = alignof(T) > 4 ? 8 : 4;

template <typename T>
char* blockOf(const T* elements)
{
    return reinterpret_cast<char*>(const_cast<std::remove_cv_t<T>*>(elements)) - countSlot<T>;
}

}  // namespace Detail

// The element count of a counted array.
template <typename T>
uint32_t arrayCount(const T* elements)
{
    uint32_t count;
    std::memcpy(&count, reinterpret_cast<const char*>(elements) - sizeof count, sizeof count);
    return count;
}

namespace Detail {

// Room for a counted array of `count` elements, its count written, the elements not yet made.
template <typename T>
T* allocateCounted(size_t count)
{
    static_assert(alignof(T) <= 8, "blocks are aligned to 8 bytes");
    if (count > (UINT32_MAX - 16) / sizeof(T)) {
        throw std::bad_alloc();
    }
    char* block = static_cast<char*>(malloc(count * sizeof(T) + countSlot<T>));
    const auto stored = static_cast<uint32_t>(count);
    std::memcpy(block + countSlot<T> - sizeof stored, &stored, sizeof stored);
    return reinterpret_cast<T*>(block + countSlot<T>);
}

}  // namespace Detail

// A counted array of `count` value-initialised elements (numbers zero, objects default-made).
template <typename T>
T* allocateArray(size_t count)
{
    T* elements = Detail::allocateCounted<T>(count);
    size_t made = 0;
    try {
        for (; made < count; ++made) {
            new (elements + made) T();
        }
    } catch (...) {
        while (made > 0) {
            elements[--made].~T();
        }
        free(Detail::blockOf(elements));
        throw;
    }
    return elements;
}

// A counted array holding a copy of the `count` elements at `source`, written once, not first
// zeroed: for elements that copy as their bytes.
template <typename T>
    requires std::is_trivially_copyable_v<T>
T* copyArray(const T* source, size_t count)
{
    T* elements = Detail::allocateCounted<T>(count);
    if (count > 0) {
        std::memcpy(elements, source, count * sizeof(T));
    }
    return elements;
}

// Destroys the elements from the last to the first and frees the array; none is ignored.
template <typename T>
void deallocateArray(const T* elements)
{
    if (elements == nullptr) {
        return;
    }
    if constexpr (!std::is_trivially_destructible_v<T>) {
        for (uint32_t i = arrayCount(elements); i > 0; --i) {
            elements[i - 1].~T();
        }
    }
    free(Detail::blockOf(elements));
}

template <typename T, typename... Arguments>
T* allocate(Arguments&&... arguments)
{
    void* block = malloc(sizeof(T));
    try {
        return new (block) T(std::forward<Arguments>(arguments)...);
    } catch (...) {
        free(block);
        throw;
    }
}

template <typename T>
void deallocate(const T* object)
{
    if (object == nullptr) {
        return;
    }
    void* block;
    if constexpr (std::is_polymorphic_v<T>) {
        block = const_cast<void*>(dynamic_cast<const void*>(object));
    } else {
        block = const_cast<std::remove_cv_t<T>*>(object);
    }
    object->~T();
    free(block);
}

// Hands the pooled blocks to standard containers, so queues and byte buffers of the library come
// from the same allocator as everything else.
template <typename T>
struct PoolAllocator {
    using value_type = T;
    PoolAllocator() = default;
    template <typename U>
    PoolAllocator(const PoolAllocator<U>&)
    {
    }
    T* allocate(size_t count) { return static_cast<T*>(MemoryManagement::malloc(count * sizeof(T))); }
    void deallocate(T* block, size_t) { MemoryManagement::free(block); }
    template <typename U>
    bool operator==(const PoolAllocator<U>&) const
    {
        return true;
    }
};

}  // namespace Cloud::Common::MemoryManagement
