/*
 * Formats UTF-16 text in the style of printf. formatArguments() copies plain units and, at a '%',
 * has readConversion() parse the flags, width, precision, length and kind, then takes the next
 * argument and lets print() choose how to show it. Numbers are cut to their named width and go
 * through the C library's snprintf; texts and characters are cut and padded here, because their
 * fields count UTF-16 units. Values are read according to the kind stored in the argument, not the
 * one the format claims.
 */
#include "cloud/platform/U16Format.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "cloud/platform/Utf.h"

namespace Cloud::Platform {

long long FormatArgument::asSigned() const
{
    switch (kind_) {
    case Kind::Signed: return signed_;
    case Kind::Unsigned: return static_cast<long long>(unsigned_);
    case Kind::Floating: return static_cast<long long>(floating_);
    default: return 0;
    }
}

unsigned long long FormatArgument::asUnsigned() const
{
    switch (kind_) {
    case Kind::Signed: return static_cast<unsigned long long>(signed_);
    case Kind::Unsigned: return unsigned_;
    // The step through long long gives negative values a defined result: -1.0 becomes -1 and then
    // the largest unsigned value. A direct cast from a negative double would be undefined.
    case Kind::Floating: return static_cast<unsigned long long>(static_cast<long long>(floating_));
    default: return 0;
    }
}

double FormatArgument::asFloating() const
{
    switch (kind_) {
    case Kind::Signed: return static_cast<double>(signed_);
    case Kind::Unsigned: return static_cast<double>(unsigned_);
    case Kind::Floating: return floating_;
    default: return 0;
    }
}

namespace {

// Widths and precisions beyond this are taken as this, so a format cannot ask for gigabytes.
constexpr int kLargestField = 4096;

enum class Length { Default, Char, Short, Long };

struct Conversion {
    std::string flags;
    // -1 means not given, which differs from 0 for the precision: "%.0f" prints no decimals, while
    // "%f" prints the default six.
    int width = -1;
    int precision = -1;
    Length length = Length::Default;
    char16_t kind = 0;
};

int readNumber(std::u16string_view format, size_t& at)
{
    int value = 0;
    while (at < format.size() && format[at] >= u'0' && format[at] <= u'9') {
        // Capping at each digit also keeps the int from overflowing: 99999 goes 9, 99, 999, 4096,
        // 4096. Digits beyond the cap are still consumed, so they do not end up in the output.
        // Without any digit the result is 0, so "%.f" means precision 0.
        value = std::min(kLargestField, value * 10 + (format[at] - u'0'));
        ++at;
    }
    return value;
}

// Reads the conversion after a '%' at format[at - 1]; false when the format ends inside it.
bool readConversion(std::u16string_view format, size_t& at, Conversion& conversion)
{
    // A leading 0 is taken here as a flag, which is why a width has to start with 1 to 9: "%08d"
    // gives flag 0 and width 8.
    while (at < format.size() && std::u16string_view(u"-0+ #").find(format[at]) != std::u16string_view::npos) {
        conversion.flags += static_cast<char>(format[at++]);
    }
    if (at < format.size() && format[at] >= u'1' && format[at] <= u'9') {
        conversion.width = readNumber(format, at);
    }
    if (at < format.size() && format[at] == u'.') {
        ++at;
        conversion.precision = readNumber(format, at);
    }
    for (; at < format.size(); ++at) {
        const char16_t c = format[at];
        if (c == u'h') {
            // The first h selects Short and a second one turns it into Char; a repeated l stays
            // Long, so "l" and "ll" mean the same.
            conversion.length = conversion.length == Length::Short ? Length::Char : Length::Short;
        } else if (c == u'l') {
            conversion.length = Length::Long;
        } else {
            break;
        }
    }
    if (at == format.size()) {
        return false;
    }
    // Whatever unit stands here is accepted as the kind; print() decides whether it means
    // anything.
    conversion.kind = format[at++];
    return true;
}

std::u16string widen(const std::vector<char>& narrow)
{
    return std::u16string(narrow.begin(), narrow.end());
}

// Formats one number with the C library's printf, which knows the flags, width and precision.
template <typename Value>
std::u16string printNumber(const Conversion& conversion, const char* lengthAndKind, Value value)
{
    std::string spec = "%" + conversion.flags;
    if (conversion.width >= 0) {
        spec += std::to_string(conversion.width);
    }
    if (conversion.precision >= 0) {
        spec += "." + std::to_string(conversion.precision);
    }
    spec += lengthAndKind;
    // The first call only measures. Its count leaves out the terminator, so the buffer gets one
    // more char, which is removed again after the second call.
    const int size = std::snprintf(nullptr, 0, spec.c_str(), value);
    std::vector<char> text(static_cast<size_t>(size) + 1);
    std::snprintf(text.data(), text.size(), spec.c_str(), value);
    text.pop_back();
    return widen(text);
}

// Numbers are printed as long long whatever the format says, so the cut has to happen beforehand:
// "%hhd" of 200 prints -56.
long long cutSigned(long long value, Length length)
{
    switch (length) {
    case Length::Char: return static_cast<signed char>(value);
    case Length::Short: return static_cast<short>(value);
    case Length::Default: return static_cast<int>(value);
    case Length::Long: return value;
    }
    return value;
}

// An int of -1 arrives here as 64 one bits; the cut to unsigned int makes "%x" print ffffffff
// rather than sixteen digits.
unsigned long long cutUnsigned(unsigned long long value, Length length)
{
    switch (length) {
    case Length::Char: return static_cast<unsigned char>(value);
    case Length::Short: return static_cast<unsigned short>(value);
    case Length::Default: return static_cast<unsigned int>(value);
    case Length::Long: return value;
    }
    return value;
}

std::u16string textOf(const Conversion& conversion, const FormatArgument& argument)
{
    if (conversion.kind == u'c') {
        // One unit is made from the low 16 bits of an integer; a text or a floating value gives
        // nothing.
        return argument.kind() == FormatArgument::Kind::Signed || argument.kind() == FormatArgument::Kind::Unsigned
            ? std::u16string(1, static_cast<char16_t>(argument.asUnsigned()))
            : std::u16string();
    }
    // Only a single h asks for UTF-8. If the argument's text is of the other kind, both tests fail
    // and the result is empty.
    if (const char16_t* utf16 = argument.utf16(); conversion.length != Length::Short && utf16 != nullptr) {
        return utf16;
    }
    if (const char* utf8 = argument.utf8(); conversion.length == Length::Short && utf8 != nullptr) {
        const auto* bytes = reinterpret_cast<const uint8_t*>(utf8);
        const size_t count = std::strlen(utf8);
        // Measured first with the same decoding rules, so the text has room for the whole string.
        std::u16string text(utf16Size(bytes, count), u'\0');
        text.resize(decodeUtf8(bytes, count, text.data(), text.size()));
        return text;
    }
    return {};
}

// Texts and single characters: cut to the precision, padded to the width.
std::u16string printText(const Conversion& conversion, const FormatArgument& argument)
{
    std::u16string text = textOf(conversion, argument);
    // The cut comes before the padding: "%5.2s" of "abc" gives three spaces and "ab".
    if (conversion.precision >= 0 && text.size() > static_cast<size_t>(conversion.precision)) {
        text.resize(static_cast<size_t>(conversion.precision));
    }
    if (conversion.width > 0 && text.size() < static_cast<size_t>(conversion.width)) {
        const std::u16string padding(static_cast<size_t>(conversion.width) - text.size(), u' ');
        // Of the flags only '-' matters for texts; padding is done with spaces even when 0 is
        // given.
        text = conversion.flags.find('-') != std::string::npos ? text + padding : padding + text;
    }
    return text;
}

std::u16string print(const Conversion& conversion, const FormatArgument& argument)
{
    switch (conversion.kind) {
    case u'd':
    // The length modifier has done its work in the cut, so "ll" is fixed here.
    case u'i': return printNumber(conversion, "lld", cutSigned(argument.asSigned(), conversion.length));
    case u'u': return printNumber(conversion, "llu", cutUnsigned(argument.asUnsigned(), conversion.length));
    case u'x': return printNumber(conversion, "llx", cutUnsigned(argument.asUnsigned(), conversion.length));
    case u'X': return printNumber(conversion, "llX", cutUnsigned(argument.asUnsigned(), conversion.length));
    case u'f': return printNumber(conversion, "f", argument.asFloating());
    case u's':
    case u'c': return printText(conversion, argument);
    // An unknown kind prints nothing, though its argument has been used up.
    default: return {};
    }
}

}  // namespace

std::u16string formatArguments(std::u16string_view format, std::initializer_list<FormatArgument> arguments)
{
    std::u16string out;
    const FormatArgument* next = arguments.begin();
    for (size_t at = 0; at < format.size();) {
        const char16_t c = format[at++];
        if (c != u'%') {
            out += c;
            continue;
        }
        // "%%" is handled before any parsing and takes no argument.
        if (at < format.size() && format[at] == u'%') {
            out += u'%';
            ++at;
            continue;
        }
        Conversion conversion;
        if (!readConversion(format, at, conversion)) {
            // A format that ends inside a conversion, such as "ab%5", yields the text before it:
            // "ab".
            break;
        }
        // The default argument has kind None, so running out of arguments reads nothing past the
        // list.
        const FormatArgument argument = next != arguments.end() ? *next++ : FormatArgument();
        out += print(conversion, argument);
    }
    return out;
}

}  // namespace Cloud::Platform
