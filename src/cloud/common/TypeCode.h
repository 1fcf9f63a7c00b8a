#pragma once

#include <cstdint>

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

// A kind held inline when single: 'b', 'k', 'i', 'l', 'f', 'd' and 'o'.
bool isPrimitive(uint8_t code);
bool isKnown(uint8_t code);

// The name of a kind in type texts: "NULL", "uchar", "short", "int", "longlong", "float",
// "double", "bool", "JString", "Hashtable", "Dictionary", "Object", "CustomType", or
// "unknown type".
const char16_t* name(uint8_t code);
}  // namespace TypeCode

}  // namespace Cloud::Common
