/*
 * Converts between JString and a byte buffer of UTF-8. Assignments first size the buffer through
 * setBytes and then set length_, which counts bytes here; the constructors go through the same
 * assignments.
 */
#include "cloud/common/ANSIString.h"

#include <cstring>

#include "cloud/platform/Utf.h"

namespace Cloud::Common {

ANSIString::ANSIString(const JString& text)
{
    *this = text;
}

ANSIString::ANSIString(const char16_t* text) : ANSIString(JString(text)) {}

ANSIString::ANSIString(const char* bytes)
{
    *this = bytes;
}

ANSIString& ANSIString::operator=(const JString& text)
{
    // The null source leaves the new buffer zero-filled, so what encodeUtf8 writes stays
    // terminated. length_ then takes the count it returns, not the room reserved.
    setBytes(nullptr, text.length());
    length_ = static_cast<unsigned>(
        Platform::encodeUtf8(text.cstr(), text.length(), reinterpret_cast<uint8_t*>(buffer_), text.length()));
    return *this;
}

ANSIString& ANSIString::operator=(const char16_t* text)
{
    return *this = JString(text);
}

ANSIString& ANSIString::operator=(const char* bytes)
{
    const size_t count = bytes == nullptr ? 0 : std::strlen(bytes);
    setBytes(bytes, count);
    length_ = static_cast<unsigned>(count);
    return *this;
}

JString ANSIString::JStringRepresentation() const
{
    return JString::fromUTF8(buffer_, length_);
}

}  // namespace Cloud::Common
