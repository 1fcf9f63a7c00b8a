#include "cloud/common/TypeCode.h"

#include <array>
#include <string_view>

namespace Cloud::Common::TypeCode {

namespace {

// Every value read asks for its type code, so the sets are tables, not searches.
constexpr std::array<bool, 256> setOf(std::string_view codes)
{
    std::array<bool, 256> members{};
    for (const char code : codes) {
        members[static_cast<uint8_t>(code)] = true;
    }
    return members;
}

constexpr std::array<bool, 256> kPrimitive = setOf("bkilfdo");
constexpr std::array<bool, 256> kKnown = setOf("*bkilfdoshDzc");

}  // namespace

bool isPrimitive(uint8_t code)
{
    return kPrimitive[code];
}

bool isKnown(uint8_t code)
{
    return kKnown[code];
}

const char16_t* name(uint8_t code)
{
    switch (code) {
    case NIL: return u"NULL";
    case BYTE: return u"uchar";
    case SHORT: return u"short";
    case INTEGER: return u"int";
    case LONG: return u"longlong";
    case FLOAT: return u"float";
    case DOUBLE: return u"double";
    case BOOLEAN: return u"bool";
    case STRING: return u"JString";
    case HASHTABLE: return u"Hashtable";
    case DICTIONARY: return u"Dictionary";
    case OBJECT: return u"Object";
    case CUSTOM: return u"CustomType";
    default: return u"unknown type";
    }
}

}  // namespace Cloud::Common::TypeCode
