#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace Cloud::Common {

// The kinds of the client library's values, by the letter that names them.
namespace TypeCode {
inline constexpr uint8_t NIL = '*';
inline constexpr uint8_t BYTE = 'b';
inline constexpr uint8_t SHORT = 'k';
inline constexpr uint8_t INTEGER = 'i';
inline constexpr uint8_t LONG = 'l';
inline constexpr uint8_t FLOAT = 'f';
inline constexpr uint8_t DOUBLE = 'd';
inline constexpr uint8_t BOOLEAN = 'o';
inline constexpr uint8_t STRING = 's';
inline constexpr uint8_t HASHTABLE = 'h';
inline constexpr uint8_t DICTIONARY = 'D';
inline constexpr uint8_t OBJECT = 'z';
inline constexpr uint8_t CUSTOM = 'c';

namespace Detail {

// Every value read asks for its type code, so the sets are tables, not searches, and inline.
constexpr std::array<bool, 256> setOf(std::string_view codes)
{
    std::array<bool, 256> members{};
    for (const char code : codes) {
        members[static_cast<uint8_t>(code)] = true;
    }
    return members;
}

inline constexpr std::array<bool, 256> kPrimitive = setOf("bkilfdo");
inline constexpr std::array<bool, 256> kKnown = setOf("*bkilfdoshDzc");

}  // namespace Detail

// A kind held inline when single: 'b', 'k', 'i', 'l', 'f', 'd' and 'o'.
inline bool isPrimitive(uint8_t code)
{
    return Detail::kPrimitive[code];
}
inline bool isKnown(uint8_t code)
{
    return Detail::kKnown[code];
}

// The name of a kind in type texts: "NULL", "uchar", "short", "int", "longlong", "float",
// "double", "bool", "JString", "Hashtable", "Dictionary", "Object", "CustomType", or
// "unknown type".
const char16_t* name(uint8_t code);
}  // namespace TypeCode

}  // namespace Cloud::Common
