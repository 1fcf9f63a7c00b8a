/*
 * Implements a mutable UTF-16 string in an owned buffer of capacity_ + 1 units, the extra one
 * being for the terminator. Constructors from text and assignments fit the buffer exactly to the
 * text, while append, which the += operators end in, reallocates only when the capacity is too
 * small. Numbers are first formatted into a temporary text and then stored or appended like other
 * units. Searches return -1 when nothing is found, and slices whose bounds lie outside the text
 * return an empty string.
 */
#include "cloud/common/JString.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <string_view>

#include "cloud/common/ANSIString.h"
#include "cloud/common/MemoryManagement.h"
#include "cloud/common/UTF8String.h"
#include "cloud/platform/U16Format.h"
#include "cloud/platform/Utf.h"

namespace Cloud::Common {

namespace {

// A null pointer counts as empty text, which lets the constructors, assignments and += take one.
unsigned lengthOf(const char16_t* text)
{
    return text == nullptr ? 0 : static_cast<unsigned>(std::char_traits<char16_t>::length(text));
}

// A number's text as printed into a temporary buffer of `bufferUnits` units, terminator included.
template <typename Value>
std::u16string numberText(const char16_t* format, unsigned bufferUnits, Value value)
{
    std::u16string text = Platform::format(format, value);
    // Cuts the text to what the buffer would hold. Integers fit whole, but %f can run longer: the
    // largest float prints 46 units and keeps its first 29.
    text.resize(std::min<size_t>(text.size(), bufferUnits - 1));
    return text;
}

size_t byteCount(const char* text)
{
    return text == nullptr ? 0 : std::strlen(text);
}

}  // namespace

// The capacity is widened to size_t before 1 is added, so where size_t is 64 bits the largest
// unsigned value does not wrap to 0.
JString::JString(unsigned capacity)
    : buffer_(MemoryManagement::allocateArray<char16_t>(size_t{capacity} + 1)), capacity_(capacity), length_(0)
{
}

JString::JString(const char16_t* text) : JString(text, lengthOf(text)) {}

JString::JString(const char16_t* units, unsigned count) : JString(count)
{
    // `units` may be null when `count` is 0, and memcpy must not be given a null pointer even for
    // zero bytes.
    if (count > 0) {
        std::memcpy(buffer_, units, count * sizeof(char16_t));
    }
    length_ = count;
}

JString::JString(const char* text) : JString(fromUTF8(text, byteCount(text))) {}

// Measures first, then decodes into a buffer of that size. Bytes and units differ in number: a
// character of four UTF-8 bytes becomes a surrogate pair of two units. The length comes from what
// the decoder reports, not from the measured size.
JString JString::fromUTF8(const char* bytes, size_t count)
{
    const auto* units = reinterpret_cast<const uint8_t*>(bytes);
    JString text(static_cast<unsigned>(Platform::utf16Size(units, count)));
    text.length_ = static_cast<unsigned>(Platform::decodeUtf8(units, count, text.buffer_, text.capacity_));
    return text;
}

// Copies the length and not the capacity, so spare room in the other string is not carried over.
JString::JString(const JString& other) : JString(other.buffer_, other.length_) {}

JString::~JString()
{
    MemoryManagement::deallocateArray(buffer_);
}

void JString::assignUnits(const char16_t* units, unsigned count)
{
    // The units may lie in the old buffer, so it goes only after the copy.
    char16_t* fitted = MemoryManagement::allocateArray<char16_t>(size_t{count} + 1);
    if (count > 0) {
        std::memcpy(fitted, units, count * sizeof(char16_t));
    }
    MemoryManagement::deallocateArray(buffer_);
    buffer_ = fitted;
    // No spare room is left after an assignment, so the next non-empty append reallocates.
    capacity_ = length_ = count;
}

JString& JString::operator=(const JString& other)
{
    if (this != &other) {
        assignUnits(other.buffer_, other.length_);
    }
    return *this;
}

JString& JString::operator=(const char16_t* text)
{
    assignUnits(text, lengthOf(text));
    return *this;
}

JString& JString::operator=(const char* text)
{
    return *this = JString(text);
}

template <typename Value>
JString& JString::assignNumber(const char16_t* format, unsigned bufferUnits, Value value)
{
    const std::u16string text = numberText(format, bufferUnits, value);
    assignUnits(text.data(), static_cast<unsigned>(text.size()));
    return *this;
}

template <typename Value>
JString& JString::appendNumber(const char16_t* format, unsigned bufferUnits, Value value)
{
    const std::u16string text = numberText(format, bufferUnits, value);
    return append(text.data(), static_cast<unsigned>(text.size()));
}

// The unit counts here are the longest text plus its terminator: -32768 has 6 units, so a short
// gets 7, and the longest long long has 20, so it gets 21.
JString& JString::operator=(unsigned char value) { return assignNumber(u"%hhu", 4, value); }
JString& JString::operator=(short value) { return assignNumber(u"%hd", 7, value); }
JString& JString::operator=(unsigned short value) { return assignNumber(u"%hu", 6, value); }
JString& JString::operator=(int value) { return assignNumber(u"%d", 12, value); }
JString& JString::operator=(unsigned int value) { return assignNumber(u"%u", 11, value); }
JString& JString::operator=(long long value) { return assignNumber(u"%lld", 21, value); }
JString& JString::operator=(float value) { return assignNumber(u"%f", 30, static_cast<double>(value)); }
JString& JString::operator=(double value) { return assignNumber(u"%f", 60, value); }
// The conditional yields a char16_t pointer, which selects the text overload and not this one
// again.
JString& JString::operator=(bool value) { return *this = value ? u"true" : u"false"; }

JString& JString::operator+=(const JString& other) { return append(other.buffer_, other.length_); }
JString& JString::operator+=(const char16_t* text) { return append(text, lengthOf(text)); }
JString& JString::operator+=(unsigned char value) { return appendNumber(u"%hhu", 4, value); }
JString& JString::operator+=(short value) { return appendNumber(u"%hd", 7, value); }
JString& JString::operator+=(int value) { return appendNumber(u"%d", 12, value); }
JString& JString::operator+=(long long value) { return appendNumber(u"%lld", 21, value); }
JString& JString::operator+=(float value) { return appendNumber(u"%f", 30, static_cast<double>(value)); }
JString& JString::operator+=(double value) { return appendNumber(u"%f", 60, value); }
JString& JString::operator+=(bool value) { return *this += value ? u"true" : u"false"; }

// Growth is exact, so a run of short appends copies the whole text each time unless the capacity
// was reserved beforehand. `units` may point into this string's own buffer.
JString& JString::append(const char16_t* units, unsigned count)
{
    if (count == 0) {
        return *this;
    }
    // Written as a subtraction so that the test itself cannot wrap, as length_ + count could. The
    // 1 keeps room for the terminator: with length_ 10, `count` may be at most UINT_MAX - 11.
    if (count > UINT_MAX - 1 - length_) {
        throw std::bad_alloc();
    }
    const unsigned grownLength = length_ + count;
    if (capacity_ < grownLength) {
        // Grows to exactly the new length; the old buffer, which `units` may point into, goes last.
        char16_t* grown = MemoryManagement::allocateArray<char16_t>(size_t{grownLength} + 1);
        std::memcpy(grown, buffer_, length_ * sizeof(char16_t));
        std::memcpy(grown + length_, units, count * sizeof(char16_t));
        MemoryManagement::deallocateArray(buffer_);
        buffer_ = grown;
        capacity_ = grownLength;
    } else {
        // The source can lie in this same buffer, as in text += text, and memmove allows for
        // overlap.
        std::memmove(buffer_ + length_, units, count * sizeof(char16_t));
    }
    length_ = grownLength;
    // In a reused buffer the appended units have overwritten the old terminator, so a new one is
    // written behind them.
    buffer_[length_] = 0;
    return *this;
}

// Compares by length and raw units, so a zero unit inside the text counts like any other and does
// not end the comparison.
bool JString::operator==(const JString& other) const
{
    return length_ == other.length_ && std::memcmp(buffer_, other.buffer_, length_ * sizeof(char16_t)) == 0;
}

int JString::indexOf(char16_t unit) const
{
    const size_t at = std::u16string_view(buffer_, length_).find(unit);
    return at == std::u16string_view::npos ? -1 : static_cast<int>(at);
}

int JString::indexOf(const JString& text) const
{
    // An empty string contains nothing, not even an empty `text`: that search gives -1 here, while
    // the same search in "abc" gives 0.
    if (length_ == 0) {
        return -1;
    }
    const size_t at = std::u16string_view(buffer_, length_).find(std::u16string_view(text.buffer_, text.length_));
    return at == std::u16string_view::npos ? -1 : static_cast<int>(at);
}

namespace {

// Sign-extends whatever the platform's char is, so only ASCII keeps its number: the byte 0xE9
// becomes 0xFFE9, not 0x00E9.
char16_t widen(char character)
{
    return static_cast<char16_t>(static_cast<signed char>(character));
}

}  // namespace

int JString::indexOf(char character) const
{
    return indexOf(widen(character));
}

int JString::lastIndexOf(char character, unsigned fromIndex) const
{
    if (fromIndex >= length_) {
        return -1;
    }
    // The view ends just after fromIndex, so that position is searched too: for '.' in "a.b.c",
    // starting from 3 gives 3 and from 2 gives 1.
    const size_t at = std::u16string_view(buffer_, fromIndex + 1).rfind(widen(character));
    return at == std::u16string_view::npos ? -1 : static_cast<int>(at);
}

// A `begin` past the end becomes the higher bound in the call below, which then returns an empty
// string.
JString JString::substring(unsigned begin) const
{
    return substring(begin, length_);
}

// The bounds may come in either order, the higher one excluded: 4 and 1 on "abcdef" both ways give
// "bcd".
JString JString::substring(unsigned a, unsigned b) const
{
    const unsigned low = std::min(a, b);
    const unsigned high = std::max(a, b);
    return high > length_ ? JString() : JString(buffer_ + low, high - low);
}

JString JString::deleteChars(unsigned start, unsigned count) const
{
    // Comparing `count` with the units left avoids start + count, which could wrap. A range that
    // does not fit gives an empty string, not the unchanged text; 1 and 2 on "abcdef" give "adef".
    if (start > length_ || count > length_ - start) {
        return JString();
    }
    JString result(buffer_, start);
    return result.append(buffer_ + start + count, length_ - start - count);
}

JString JString::replace(const JString& match, const JString& replacement) const
{
    // An empty pattern would match at the same position forever, since `rest` would never advance.
    if (match.length_ == 0) {
        return *this;
    }
    const std::u16string_view text(buffer_, length_);
    const std::u16string_view pattern(match.buffer_, match.length_);
    JString result;
    size_t rest = 0;
    // Matches are taken left to right without overlap, and inserted text is not searched again:
    // replacing "aa" by "b" in "aaa" gives "ba".
    for (size_t at = text.find(pattern); at != std::u16string_view::npos; at = text.find(pattern, rest)) {
        result.append(buffer_ + rest, static_cast<unsigned>(at - rest));
        result += replacement;
        rest = at + pattern.size();
    }
    return result.append(buffer_ + rest, static_cast<unsigned>(length_ - rest));
}

int JString::toInt() const
{
    // atoi's reading, without its undefined overflow: values beyond int stop at its limits.
    const ANSIString text = ANSIRepresentation();
    // Reading stops at the first character that is not part of the number: "12ab" gives 12 and
    // "abc" gives 0. strtoll stops at its own limits, so even longer numbers still reach the clamp
    // with the right sign.
    const long long value = std::strtoll(text.cstr(), nullptr, 10);
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

ANSIString JString::ANSIRepresentation() const
{
    return ANSIString(*this);
}

UTF8String JString::UTF8Representation() const
{
    return UTF8String(*this);
}

// Quotes inside the text are not escaped, so the result is meant for reading and cannot be parsed
// back reliably.
JString& JString::toString(JString& out, bool) const
{
    // `out` may be this string.
    const JString quoted = u"\"" + *this + u"\"";
    return out += quoted;
}

// += returns a reference to the temporary, so the result is copied from it before the temporary is
// destroyed. The operators below work the same way.
JString operator+(const JString& left, const JString& right)
{
    return JString(left) += right;
}

JString operator+(const JString& left, const char16_t* right)
{
    return JString(left) += right;
}

JString operator+(const char16_t* left, const JString& right)
{
    return JString(left) += right;
}

JString operator+(const JString& left, int right)
{
    return JString(left) += right;
}

// Appends the value as a decimal number, not as a character: 65 adds "65", not "A".
JString operator+(const JString& left, unsigned char right)
{
    return JString(left) += right;
}

}  // namespace Cloud::Common
