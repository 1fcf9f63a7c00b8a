#pragma once

namespace Cloud::Common {

class JString;

// The printable root of every class of the room-service client: a debug text and a type text.
class ToString {
public:
    virtual ~ToString() = default;

    // "(" + the class's name without namespaces, blanks and keywords + ")", "*" written "[]":
    // (Hashtable), (ValueObject<JString[]>), (JVector<unsignedchar>).
    virtual JString typeToString() const;

    // Appends this object's debug text to `out`; `withTypes` adds the type texts of values.
    virtual JString& toString(JString& out, bool withTypes = false) const = 0;

    // The debug text on its own. Classes that override the slot above bring this one back into
    // view with `using ToString::toString`.
    JString toString(bool withTypes = false) const;

    // The cleaning behind typeToString, from a qualified name as the run-time type information
    // spells it.
    static JString cleanTypeName(const JString& qualifiedName);
};

// The base of the client library's classes other than JString.
class Base : public ToString {};

}  // namespace Cloud::Common
