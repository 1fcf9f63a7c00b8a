#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>

// printf-style formatting into UTF-16 text. wchar_t is 32 bits here, so the wide printf of the C
// library cannot produce the client library's UTF-16 strings, and "%hs" means different things
// to different C libraries; this formatter fixes one meaning.
//
// Conversions: d i u x X f c s and %%, with the flags - 0 + space #, a width, a precision and the
// length modifiers hh h l ll. "%s" and "%ls" take UTF-16 text (const char16_t*), "%hs" UTF-8 text
// (const char*); "%c" takes one UTF-16 unit. Widths and precisions of texts count UTF-16 units.
// Integers are cut to the width their length modifier names ("%hd" of 40000 prints -25536).
//
// Arguments carry their kind, so a mismatch can never read the wrong thing: a missing argument or
// a text given for a number prints as 0, a number given for a text prints nothing, and numbers
// convert between integer and floating point as a cast would.

namespace Cloud::Platform {

class FormatArgument {
public:
    enum class Kind { None, Signed, Unsigned, Floating, Utf8Text, Utf16Text };

    FormatArgument() = default;
    template <typename T>
        requires std::is_integral_v<T>
    FormatArgument(T value)
    {
        if constexpr (std::is_signed_v<T>) {
            kind_ = Kind::Signed, signed_ = value;
        } else {
            kind_ = Kind::Unsigned, unsigned_ = value;
        }
    }
    FormatArgument(double value) : kind_(Kind::Floating), floating_(value) {}
    FormatArgument(const char* text) : kind_(Kind::Utf8Text), utf8_(text) {}
    FormatArgument(const char16_t* text) : kind_(Kind::Utf16Text), utf16_(text) {}

    Kind kind() const { return kind_; }
    long long asSigned() const;
    unsigned long long asUnsigned() const;
    double asFloating() const;
    const char* utf8() const { return kind_ == Kind::Utf8Text ? utf8_ : nullptr; }
    const char16_t* utf16() const { return kind_ == Kind::Utf16Text ? utf16_ : nullptr; }

private:
    Kind kind_ = Kind::None;
    union {
        long long signed_ = 0;
        unsigned long long unsigned_;
        double floating_;
        const char* utf8_;
        const char16_t* utf16_;
    };
};

std::u16string formatArguments(std::u16string_view format, std::initializer_list<FormatArgument> arguments);

template <typename... Arguments>
std::u16string format(std::u16string_view format, const Arguments&... arguments)
{
    return formatArguments(format, {FormatArgument(arguments)...});
}

}  // namespace Cloud::Platform
