#pragma once

#include "cloud/common/BaseCharString.h"

namespace Cloud::Common {

// Text in the system's 8-bit code page, which is UTF-8 here. The buffer holds one byte for each
// UTF-16 unit of the text it was made from; a text whose code-page form is longer keeps the
// whole characters that fit. Only ASCII (host names, ports) passes through it in practice.
class ANSIString : public BaseCharString {
public:
    ANSIString() = default;
    ANSIString(const JString& text);
    ANSIString(const char16_t* text);
    // Bytes taken as they are.
    ANSIString(const char* bytes);

    ANSIString& operator=(const JString& text);
    ANSIString& operator=(const char16_t* text);
    ANSIString& operator=(const char* bytes);

    JString JStringRepresentation() const override;
    unsigned size() const override { return length_; }
};

}  // namespace Cloud::Common
