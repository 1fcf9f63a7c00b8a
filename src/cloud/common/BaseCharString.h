#pragma once

#include <cstddef>

#include "cloud/common/JString.h"

namespace Cloud::Common {

// An 8-bit text for the edges of the library: a zero-terminated byte buffer from the pooled
// allocator and a length whose unit the derived class decides.
class BaseCharString : public Base {
public:
    ~BaseCharString() override;

    virtual const char* cstr() const { return buffer_; }
    virtual operator JString() const { return JStringRepresentation(); }
    virtual JString JStringRepresentation() const = 0;
    // Bytes of the text without the terminator.
    virtual unsigned size() const = 0;
    // The text's length in the unit of the derived class.
    unsigned length() const { return length_; }

    JString& toString(JString& out, bool withTypes = false) const override;
    using ToString::toString;

protected:
    BaseCharString();
    BaseCharString(const BaseCharString& other);
    BaseCharString& operator=(const BaseCharString& other);

    // Replaces the buffer by a zero-filled one of `count` + 1 bytes holding `bytes` (or nothing).
    void setBytes(const char* bytes, size_t count);
    // Bytes the buffer holds before its terminator.
    size_t bufferBytes() const;

    char* buffer_;
    unsigned length_ = 0;
};

}  // namespace Cloud::Common
