#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

namespace Network {

// Reads a message that came from another peer, in the little-endian byte format of every message.
// Every read first checks that its bytes are there, and every count is checked against the bytes
// left before anything is made for it: a message that claims more than it holds fails as a whole
// (Ok() turns false and stays false) instead of being read on with zeros, so that a few hostile
// bytes can never cause a large amount of work or memory.
class MessageReader {
public:
    MessageReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    int32_t ReadInt32() { return Read<int32_t>(); }
    int16_t ReadInt16() { return Read<int16_t>(); }

    // An int32 count of UTF-16 units, then the units; a negative count fails.
    std::u16string ReadString();
    // An int32 count, then the bytes; a negative count fails.
    std::vector<uint8_t> ReadBytes();
    // The same, without a copy: a view into the message.
    std::span<const uint8_t> ReadByteView();
    // An int32 count of items, each taking at least itemBytes on the wire; a negative count, or one
    // whose items cannot fit in the bytes left, fails and gives 0.
    int32_t ReadCount(size_t itemBytes);

    void Fail() { ok_ = false; }
    bool Ok() const { return ok_; }
    size_t Remaining() const { return ok_ ? size_ - position_ : 0; }

private:
    template <typename T>
    T Read()
    {
        T value{};
        if (Need(sizeof(T))) {
            std::memcpy(&value, data_ + position_, sizeof(T));
            position_ += sizeof(T);
        }
        return value;
    }

    bool Need(size_t bytes);

    const uint8_t* data_;
    size_t size_;
    size_t position_ = 0;
    bool ok_ = true;
};

}  // namespace Network
