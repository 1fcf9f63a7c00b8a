#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

#include "cloud/common/ToString.h"

namespace Cloud::Common {

class ANSIString;
class UTF8String;

// The client library's text: UTF-16 units in an exact-fit buffer from the pooled allocator,
// always terminated by a zero unit. Copies and assignments hold exactly their text; only the
// capacity constructor and appending leave room. Nothing here reports errors: null pointers are
// empty texts, searches that find nothing give -1 and cuts outside the text give the empty text.
class JString : public ToString {
public:
    explicit JString(unsigned capacity = 0);
    JString(const char16_t* text);
    // UTF-8 text.
    JString(const char* text);
    // `count` units, zero units included.
    JString(const char16_t* units, unsigned count);
    JString(const JString& other);
    ~JString() override;

    // The text of `count` UTF-8 bytes; malformed bytes become U+FFFD.
    static JString fromUTF8(const char* bytes, size_t count);

    JString& operator=(const JString& other);
    JString& operator=(const char16_t* text);
    JString& operator=(const char* text);
    // The printf text of the value ("%hhu", "%hd", "%hu", "%d", "%u", "%lld", "%f"), or "true" or
    // "false".
    JString& operator=(unsigned char value);
    JString& operator=(short value);
    JString& operator=(unsigned short value);
    JString& operator=(int value);
    JString& operator=(unsigned int value);
    JString& operator=(long long value);
    JString& operator=(float value);
    JString& operator=(double value);
    JString& operator=(bool value);
    // A character would silently turn into its number text.
    JString& operator=(char) = delete;
    JString& operator=(char16_t) = delete;

    JString& operator+=(const JString& other);
    JString& operator+=(const char16_t* text);
    JString& operator+=(unsigned char value);
    JString& operator+=(short value);
    JString& operator+=(int value);
    JString& operator+=(long long value);
    JString& operator+=(float value);
    JString& operator+=(double value);
    JString& operator+=(bool value);
    JString& operator+=(char) = delete;
    JString& operator+=(char16_t) = delete;
    // Appends `count` units, which may lie in this string's own buffer.
    JString& append(const char16_t* units, unsigned count);

    bool operator==(const JString& other) const;
    bool operator!=(const JString& other) const { return !(*this == other); }

    const char16_t* cstr() const { return buffer_; }
    unsigned length() const { return length_; }
    unsigned capacity() const { return capacity_; }

    int indexOf(char16_t unit) const;
    int indexOf(const JString& text) const;
    // An 8-bit character widened with sign extension, as the byte would be.
    int indexOf(char character) const;
    // The last index at or before `fromIndex`; -1 when `fromIndex` is not inside the text.
    int lastIndexOf(char character, unsigned fromIndex) const;
    JString substring(unsigned begin) const;
    // The units from min(a, b) up to max(a, b); empty when max(a, b) is beyond the text.
    JString substring(unsigned a, unsigned b) const;
    // Empty when the range does not lie inside the text.
    JString deleteChars(unsigned start, unsigned count) const;
    // Every occurrence of `match`, left to right without overlap; an empty `match` changes nothing.
    JString replace(const JString& match, const JString& replacement) const;
    // The leading decimal integer after white space (0 when there is none), held to the range of
    // int.
    int toInt() const;
    ANSIString ANSIRepresentation() const;
    UTF8String UTF8Representation() const;

    // The text in quotation marks.
    JString& toString(JString& out, bool withTypes = false) const override;
    using ToString::toString;

private:
    // Makes the buffer hold exactly `count` units copied from `units`.
    void assignUnits(const char16_t* units, unsigned count);
    template <typename Value>
    JString& assignNumber(const char16_t* format, unsigned bufferUnits, Value value);
    template <typename Value>
    JString& appendNumber(const char16_t* format, unsigned bufferUnits, Value value);

    char16_t* buffer_;
    unsigned capacity_;
    unsigned length_;
};

JString operator+(const JString& left, const JString& right);
JString operator+(const JString& left, const char16_t* right);
JString operator+(const char16_t* left, const JString& right);
JString operator+(const JString& left, int right);
JString operator+(const JString& left, unsigned char right);

}  // namespace Cloud::Common

// Texts as keys of the standard hashed containers.
template <>
struct std::hash<Cloud::Common::JString> {
    size_t operator()(const Cloud::Common::JString& text) const noexcept
    {
        return std::hash<std::u16string_view>{}(std::u16string_view(text.cstr(), text.length()));
    }
};
