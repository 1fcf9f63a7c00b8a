/*
 * Gives a hashtable declared key and value kinds, which come either from an owned TypeInfo or from
 * arrays that a subclass returns through the virtual getters. A TypeInfo holds three parallel
 * arrays of equal length, one element a nesting level. Copying and assigning both run through
 * assign, which takes the entries and clones the TypeInfo, so no two dictionaries share one and
 * the destructor can free its own. The printing methods read the kinds: typeToString writes them
 * level by level, and toString uses them to choose whether printEntries adds type texts.
 */
#include "cloud/common/DictionaryBase.h"

#include <algorithm>

namespace Cloud::Common {

namespace {

// The caller owns the counted array and returns it through deallocateArray, as ~TypeInfo does.
// `source` must hold at least `count` elements.
template <typename T>
T* copyOf(const T* source, unsigned count)
{
    T* copy = MemoryManagement::allocateArray<T>(count);
    std::copy(source, source + count, copy);
    return copy;
}

// Counts level 0 and one more for each leading 'D'. Value types 'D', 'D', 'i' give 3 with 3
// available, but 2 with 2 available. The bound is tested before the element is read, so the loop
// stays inside the array.
unsigned levelsOf(const uint8_t* valueTypes, unsigned available)
{
    unsigned levels = 1;
    while (levels < available && valueTypes[levels - 1] == TypeCode::DICTIONARY) {
        ++levels;
    }
    return levels;
}

// "uchar, int*" and, for dictionary values, "<" + the next level + ">".
void appendLevel(JString& out, const uint8_t* keyTypes, const uint8_t* valueTypes, const unsigned* valueDimensions,
                 unsigned level, unsigned levels)
{
    out += TypeCode::name(keyTypes[level]);
    out += u", ";
    out += TypeCode::name(valueTypes[level]);
    for (unsigned d = 0; d < valueDimensions[level]; ++d) {
        out += u"*";
    }
    // A 'D' on the last level has no level describing it, which happens when `available` cut the
    // count short; its name then stands without brackets.
    if (valueTypes[level] == TypeCode::DICTIONARY && level + 1 < levels) {
        out += u"<";
        appendLevel(out, keyTypes, valueTypes, valueDimensions, level + 1, levels);
        out += u">";
    }
}

}  // namespace

// levels_ is declared ahead of the arrays in the class, so it is initialised first and can size
// the three copies. Moving it below them would size them from an unset value.
DictionaryBase::TypeInfo::TypeInfo(const uint8_t* keyTypes, const uint8_t* valueTypes, const unsigned* valueDimensions,
                                   unsigned available)
    : levels_(levelsOf(valueTypes, available)),
      keyTypes_(copyOf(keyTypes, levels_)),
      valueTypes_(copyOf(valueTypes, levels_)),
      valueDimensions_(copyOf(valueDimensions, levels_))
{
}

// Passing the other's level count as `available` makes levelsOf arrive at the same number again,
// since each level before its last is a 'D'.
DictionaryBase::TypeInfo::TypeInfo(const TypeInfo& other)
    : TypeInfo(other.keyTypes_, other.valueTypes_, other.valueDimensions_, other.levels_)
{
}

DictionaryBase::TypeInfo::~TypeInfo()
{
    MemoryManagement::deallocateArray(keyTypes_);
    MemoryManagement::deallocateArray(valueTypes_);
    MemoryManagement::deallocateArray(valueDimensions_);
}

JString& DictionaryBase::TypeInfo::toString(JString& out, bool) const
{
    if (levels_ > 0) {
        appendLevel(out, keyTypes_, valueTypes_, valueDimensions_, 0, levels_);
    }
    return out;
}

DictionaryBase::DictionaryBase(const TypeInfo& typeInfo) : typeInfo_(MemoryManagement::allocate<TypeInfo>(typeInfo)) {}

// Inside a constructor the virtual call reaches DictionaryBase::assign, even when a subclass is
// being copied. typeInfo_ is already null from its default initialiser when assign hands the old
// pointer to deallocate.
DictionaryBase::DictionaryBase(const DictionaryBase& other) : Base(other)
{
    assign(other);
}

DictionaryBase::~DictionaryBase()
{
    MemoryManagement::deallocate(typeInfo_);
}

// Null means the kinds are unknown. Dictionary overrides this and its two siblings with static
// arrays, so there the answer does not depend on typeInfo_.
const uint8_t* DictionaryBase::getKeyTypes() const
{
    return typeInfo_ != nullptr ? typeInfo_->getKeyTypes() : nullptr;
}

const uint8_t* DictionaryBase::getValueTypes() const
{
    return typeInfo_ != nullptr ? typeInfo_->getValueTypes() : nullptr;
}

const unsigned* DictionaryBase::getValueDimensions() const
{
    return typeInfo_ != nullptr ? typeInfo_->getValueDimensions() : nullptr;
}

JString DictionaryBase::typeToString() const
{
    // A dictionary without declared kinds takes any kind.
    static constexpr uint8_t kAny[] = {TypeCode::OBJECT};
    static constexpr unsigned kSingle[] = {0};
    const uint8_t* keyTypes = getKeyTypes();
    const uint8_t* valueTypes = getValueTypes();
    const unsigned* valueDimensions = getValueDimensions();
    // One missing array makes the whole description fall back to 'z' for both key and value.
    const bool known = keyTypes != nullptr && valueTypes != nullptr && valueDimensions != nullptr;
    // Kinds from a class's own arrays describe one level.
    const bool fromTypeInfo = typeInfo_ != nullptr && keyTypes == typeInfo_->getKeyTypes();
    // A Dictionary assigned from a wire dictionary also holds a TypeInfo, perhaps of 2 levels,
    // while its getters still return one-element arrays. Using the TypeInfo's count there would
    // read past their end.
    const unsigned levels = fromTypeInfo ? typeInfo_->getLevels() : 1;
    JString text(u"(Dictionary<");
    appendLevel(text, known ? keyTypes : kAny, known ? valueTypes : kAny, known ? valueDimensions : kSingle, 0, levels);
    return text += u">)";
}

JString& DictionaryBase::printEntries(JString& out, bool withTypes, bool keyTypes, bool valueTypes) const
{
    JString text(u"{");
    const JVector<Object>& keys = entries_.getKeys();
    for (unsigned i = 0; i < keys.getSize(); ++i) {
        if (i > 0) {
            text += u", ";
        }
        // toString adds the type text of the key itself and valueToString leaves it out; withTypes
        // is passed on in both cases.
        keyTypes ? keys[i].toString(text, withTypes) : keys[i].valueToString(text, withTypes);
        text += u"=";
        const Object& value = entries_.getValueAt(i);
        valueTypes ? value.toString(text, withTypes) : value.valueToString(text, withTypes);
    }
    text += u"}";
    return out += text;
}

JString& DictionaryBase::toString(JString& out, bool withTypes) const
{
    // Declared kinds of 0 would mean "print the type texts"; the wire's 0 is read as 'z', so a
    // dictionary read from the wire never prints them.
    const bool keyTypes = typeInfo_ == nullptr || typeInfo_->getKeyTypes()[0] == 0;
    // Element 0 exists in any TypeInfo, because levelsOf returns at least 1.
    const bool valueTypes = typeInfo_ == nullptr || typeInfo_->getValueTypes()[0] == 0;
    return printEntries(out, withTypes, withTypes && keyTypes, withTypes && valueTypes);
}

DictionaryBase& DictionaryBase::assign(const DictionaryBase& other)
{
    if (this == &other) {
        return *this;
    }
    entries_ = other.entries_;
    // The clone is made before the old TypeInfo is freed, so typeInfo_ keeps pointing at a live
    // object until the new one is ready.
    TypeInfo* typeInfo = other.typeInfo_ != nullptr ? MemoryManagement::allocate<TypeInfo>(*other.typeInfo_) : nullptr;
    MemoryManagement::deallocate(typeInfo_);
    typeInfo_ = typeInfo;
    return *this;
}

bool DictionaryBase::compare(const DictionaryBase& other) const
{
    return entries_ == other.entries_;
}

// `this` must be the first of `count` adjacent objects, and `count` must not be negative, as the
// cast would turn it into a huge size. The caller owns the returned array.
DictionaryBase* DictionaryBase::copyArray(int count) const
{
    DictionaryBase* copies = MemoryManagement::allocateArray<DictionaryBase>(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        copies[i].assign(this[i]);
    }
    return copies;
}

}  // namespace Cloud::Common
