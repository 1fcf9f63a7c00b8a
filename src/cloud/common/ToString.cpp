/*
 * Builds type texts from run-time type information and wraps the appending toString of derived
 * classes in a form that returns the text.
 */
#include "cloud/common/ToString.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "cloud/common/JString.h"

namespace Cloud::Common {

JString ToString::typeToString() const
{
    const char* mangled = typeid(*this).name();
    int status = 0;
    // __cxa_demangle returns a malloc'ed buffer, hence std::free as the deleter.
    const std::unique_ptr<char, decltype(&std::free)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), &std::free);
    return u"(" + cleanTypeName(JString(status == 0 ? demangled.get() : mangled)) + u")";
}

JString ToString::toString(bool withTypes) const
{
    JString out;
    toString(out, withTypes);
    return out;
}

JString ToString::cleanTypeName(const JString& qualifiedName)
{
    JString name = qualifiedName;
    // Keywords go before blanks, as each is matched with its trailing blank.
    for (const char16_t* keyword : {u"class ", u"struct ", u"union ", u"enum "}) {
        name = name.replace(keyword, u"");
    }
    name = name.replace(u" ", u"").replace(u"*", u"[]");
    // Drops each namespace or class qualifier, innermost template argument first.
    for (int colon; (colon = name.lastIndexOf(':', name.length() - 1)) >= 0;) {
        const int lt = name.lastIndexOf('<', name.length() - 1);
        const int comma = name.lastIndexOf(',', name.length() - 1);
        // The cut keeps the text up to the last '<' or ','. The first pass turns a::V<b::T> into
        // a::V<T>; without either, cut is -1 and a::b::C becomes C at once.
        const int cut = comma < lt ? lt : comma;
        const JString before = name.substring(0, static_cast<unsigned>(colon)).substring(0, static_cast<unsigned>(cut + 1));
        name = before + name.substring(static_cast<unsigned>(colon) + 1);
    }
    return name;
}

}  // namespace Cloud::Common
