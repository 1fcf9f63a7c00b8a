#pragma once

#include "cloud/common/BaseCharString.h"

namespace Cloud::Common {

// UTF-8 text, the form of text on the wire. Its length counts characters (UTF-8 sequences);
// `size` gives the bytes.
class UTF8String : public BaseCharString {
public:
    UTF8String() = default;
    UTF8String(const JString& text);
    // Bytes up to the first zero byte, taken as they are.
    UTF8String(const char* bytes);

    UTF8String& operator=(const JString& text);
    UTF8String& operator=(const char* bytes);

    JString JStringRepresentation() const override;
    unsigned size() const override;
};

// A sequence's length by its lead byte: 1 below 0x80, 2 for 110xxxxx, 3 for 1110xxxx, 4 for
// 1111xxxx; a stray continuation byte (10xxxxxx) counts as a sequence of its own.

// The number of sequences that start within the first `byteCount` bytes.
unsigned countUTF8Characters(const char* bytes, unsigned byteCount);
// The bytes of the first `characterCount` sequences, never more than `byteCount`.
unsigned sizeOfUTF8Characters(const char* bytes, unsigned byteCount, unsigned characterCount);
// An upper bound of the UTF-16 units of well-formed bytes: 1 for each sequence of 1 or 2 bytes,
// 2 for each of 3 or 4.
unsigned maxUTF16Units(const char* bytes, unsigned byteCount);

}  // namespace Cloud::Common
