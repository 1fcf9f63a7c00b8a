/*
 * Maps a kind's letter to the literal printed in type texts. Codes outside the table also give a
 * text and not null, so the result can be printed without a check.
 */
#include "cloud/common/TypeCode.h"

namespace Cloud::Common::TypeCode {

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
