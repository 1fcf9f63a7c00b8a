/*
 * Owns one byte block and frees it on destruction: copying allocates a new block, moving hands the
 * old one over and leaves the source empty. Both assign() forms size the block through resize()
 * and then fill it.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

#include "cloud/common/MemoryManagement.h"

namespace Cloud::Wire::Internal {

// The bytes a command carries, in one block from the pooled allocator; copies copy the bytes.
class Payload {
public:
    Payload() = default;
    Payload(const uint8_t* bytes, size_t length) { assign(bytes, bytes + length); }
    Payload(const Payload& other) { assign(other.begin(), other.end()); }
    Payload(Payload&& other) noexcept : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}
    // `other` is this call's own copy, so after the swap its destructor frees the old block;
    // self-assignment needs no check.
    Payload& operator=(Payload other) noexcept
    {
        std::swap(data_, other.data_);
        std::swap(size_, other.size_);
        return *this;
    }
    ~Payload() { clear(); }

    // Takes `block` (from MemoryManagement, possibly with room beyond them) holding `length` bytes.
    static Payload adopt(uint8_t* block, size_t length)
    {
        Payload adopted;
        adopted.data_ = block;
        // A null block gives an empty payload whatever `length` says.
        adopted.size_ = block != nullptr ? length : 0;
        return adopted;
    }

    void assign(const uint8_t* first, const uint8_t* last)
    {
        // resize() frees the old block when the size changes, so the source may lie inside this
        // payload only if the length stays the same.
        resize(static_cast<size_t>(last - first));
        if (size_ > 0) {
            std::memmove(data_, first, size_);
        }
    }
    void assign(size_t count, uint8_t value)
    {
        resize(count);
        if (size_ > 0) {
            std::memset(data_, value, size_);
        }
    }
    // Drops the first `count` bytes.
    void eraseFront(size_t count)
    {
        // `count` must not exceed size(). The block is not shrunk: 10 bytes less 4 leave 6 at its
        // start.
        std::memmove(data_, data_ + count, size_ - count);
        size_ -= count;
    }
    void clear()
    {
        if (data_ != nullptr) {
            Common::MemoryManagement::free(data_);
        }
        data_ = nullptr;
        size_ = 0;
    }

    uint8_t* data() { return data_; }
    const uint8_t* data() const { return data_; }
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    uint8_t* begin() { return data_; }
    uint8_t* end() { return data_ + size_; }
    const uint8_t* begin() const { return data_; }
    const uint8_t* end() const { return data_ + size_; }

private:
    // Room for `count` bytes; the old ones are not kept.
    void resize(size_t count)
    {
        if (count != size_) {
            clear();
            if (count > 0) {
                data_ = static_cast<uint8_t*>(Common::MemoryManagement::malloc(count));
            }
            size_ = count;
        }
    }

    uint8_t* data_ = nullptr;
    size_t size_ = 0;
};

}  // namespace Cloud::Wire::Internal
