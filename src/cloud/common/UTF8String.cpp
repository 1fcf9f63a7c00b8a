/*
 * Keeps text as UTF-8 and measures it in characters by looking at lead bytes alone. Both
 * assignments fill the buffer and then store its character count in length_; size() walks that
 * many characters to get back to bytes, and JStringRepresentation decodes just those.
 */
#include "cloud/common/UTF8String.h"

#include <algorithm>
#include <cstring>

#include "cloud/platform/Utf.h"

namespace Cloud::Common {

namespace {

unsigned sequenceLength(char lead)
{
    const auto byte = static_cast<unsigned char>(lead);
    // A stray continuation byte counts as a sequence of one, so the scanning loops always advance.
    return byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
}

}  // namespace

unsigned countUTF8Characters(const char* bytes, unsigned byteCount)
{
    unsigned characters = 0;
    for (unsigned at = 0; at < byteCount; at += sequenceLength(bytes[at])) {
        ++characters;
    }
    return characters;
}

unsigned sizeOfUTF8Characters(const char* bytes, unsigned byteCount, unsigned characterCount)
{
    unsigned at = 0;
    for (unsigned character = 0; character < characterCount && at < byteCount; ++character) {
        at += sequenceLength(bytes[at]);
    }
    // A truncated last sequence carries `at` past the end: E2 82 alone gives 3, cut back to 2.
    return std::min(at, byteCount);
}

unsigned maxUTF16Units(const char* bytes, unsigned byteCount)
{
    unsigned units = 0;
    for (unsigned at = 0; at < byteCount; at += sequenceLength(bytes[at])) {
        // An upper bound: four-byte sequences need a surrogate pair, but three-byte ones such as
        // E2 82 AC are counted as 2 while decoding to one unit.
        units += sequenceLength(bytes[at]) > 2 ? 2 : 1;
    }
    return units;
}

UTF8String::UTF8String(const JString& text)
{
    *this = text;
}

UTF8String::UTF8String(const char* bytes)
{
    *this = bytes;
}

UTF8String& UTF8String::operator=(const JString& text)
{
    const size_t byteCount = Platform::utf8Size(text.cstr(), text.length());
    setBytes(nullptr, byteCount);
    Platform::encodeUtf8(text.cstr(), text.length(), reinterpret_cast<uint8_t*>(buffer_), byteCount);
    length_ = countUTF8Characters(buffer_, static_cast<unsigned>(byteCount));
    return *this;
}

UTF8String& UTF8String::operator=(const char* bytes)
{
    const size_t byteCount = bytes == nullptr ? 0 : std::strlen(bytes);
    setBytes(bytes, byteCount);
    length_ = countUTF8Characters(buffer_, static_cast<unsigned>(byteCount));
    return *this;
}

unsigned UTF8String::size() const
{
    return sizeOfUTF8Characters(buffer_, static_cast<unsigned>(bufferBytes()), length_);
}

JString UTF8String::JStringRepresentation() const
{
    return JString::fromUTF8(buffer_, size());
}

}  // namespace Cloud::Common
