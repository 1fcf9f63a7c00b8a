#pragma once

#include <cstdint>

#include "cloud/common/Hashtable.h"

namespace Cloud::Common {

// A hashtable whose keys and values have declared kinds. A dictionary the program builds takes
// its kinds from its class (Dictionary); one read from the wire carries them in a TypeInfo.
class DictionaryBase : public Base {
public:
    // The declared kinds, one entry a nesting level: level 0 is the dictionary itself, and while
    // a level's values are dictionaries ('D') the next level describes them. 'z' stands for any
    // kind.
    class TypeInfo : public Base {
    public:
        // Takes 1 + the leading 'D' value types levels of the three arrays, but never more than
        // `available` (at least 1).
        TypeInfo(const uint8_t* keyTypes, const uint8_t* valueTypes, const unsigned* valueDimensions, unsigned available);
        TypeInfo(const TypeInfo& other);
        TypeInfo& operator=(const TypeInfo&) = delete;
        ~TypeInfo() override;

        unsigned getLevels() const { return levels_; }
        const uint8_t* getKeyTypes() const { return keyTypes_; }
        const uint8_t* getValueTypes() const { return valueTypes_; }
        const unsigned* getValueDimensions() const { return valueDimensions_; }

        JString& toString(JString& out, bool withTypes = false) const override;
        using ToString::toString;

    private:
        unsigned levels_;
        uint8_t* keyTypes_;
        uint8_t* valueTypes_;
        unsigned* valueDimensions_;
    };

    DictionaryBase() = default;
    explicit DictionaryBase(const TypeInfo& typeInfo);
    DictionaryBase(const DictionaryBase& other);
    DictionaryBase& operator=(const DictionaryBase& other) { return assign(other); }
    ~DictionaryBase() override;

    // (Dictionary<uchar, int*>): the kinds of every level.
    JString typeToString() const override;
    // "{key=value, ...}"; a dictionary read from the wire prints neither keys nor values with
    // their type texts, one the program built prints both when asked.
    JString& toString(JString& out, bool withTypes = false) const override;
    using ToString::toString;

    // The declared kinds (level 0 first), or none when they are not known.
    virtual const uint8_t* getKeyTypes() const;
    virtual const uint8_t* getValueTypes() const;
    virtual const unsigned* getValueDimensions() const;
    // The entries and the declared kinds of `other`.
    virtual DictionaryBase& assign(const DictionaryBase& other);
    // The entries are equal; the declared kinds do not matter.
    virtual bool compare(const DictionaryBase& other) const;
    // A counted array of `count` dictionaries of this class, copies of the `count` dictionaries
    // that start at this one.
    virtual DictionaryBase* copyArray(int count) const;

    bool operator==(const DictionaryBase& other) const { return compare(other); }
    bool operator!=(const DictionaryBase& other) const { return !compare(other); }

    const Hashtable& getHashtable() const { return entries_; }
    Hashtable& getHashtable() { return entries_; }
    const TypeInfo* getTypeInfo() const { return typeInfo_; }

protected:
    JString& printEntries(JString& out, bool withTypes, bool keyTypes, bool valueTypes) const;

    Hashtable entries_;
    TypeInfo* typeInfo_ = nullptr;
};

}  // namespace Cloud::Common
