/*
 * Manages the owned byte buffer behind the 8-bit strings. The buffer exists from construction on,
 * and setBytes replaces it without touching length_, which callers must set themselves.
 */
#include "cloud/common/BaseCharString.h"

#include <cstring>

#include "cloud/common/MemoryManagement.h"

namespace Cloud::Common {

BaseCharString::BaseCharString() : buffer_(MemoryManagement::allocateArray<char>(1)) {}

BaseCharString::BaseCharString(const BaseCharString& other) : BaseCharString()
{
    *this = other;
}

BaseCharString& BaseCharString::operator=(const BaseCharString& other)
{
    if (this != &other) {
        // Copies by the buffer's byte count, since length_ may be in another unit.
        setBytes(other.buffer_, other.bufferBytes());
        length_ = other.length_;
    }
    return *this;
}

BaseCharString::~BaseCharString()
{
    MemoryManagement::deallocateArray(buffer_);
}

void BaseCharString::setBytes(const char* bytes, size_t count)
{
    // The copy is made before the old buffer is freed, so `bytes` may point into that old buffer.
    char* fresh = MemoryManagement::allocateArray<char>(count + 1);
    if (bytes != nullptr && count > 0) {
        std::memcpy(fresh, bytes, count);
    }
    MemoryManagement::deallocateArray(buffer_);
    buffer_ = fresh;
}

size_t BaseCharString::bufferBytes() const
{
    return MemoryManagement::arrayCount(buffer_) - 1;
}

JString& BaseCharString::toString(JString& out, bool) const
{
    return out += JStringRepresentation();
}

}  // namespace Cloud::Common
