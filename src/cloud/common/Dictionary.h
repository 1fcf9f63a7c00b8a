#pragma once

#include "cloud/common/DictionaryBase.h"

namespace Cloud::Common {

// A dictionary whose key and value kinds are fixed by K and V ('z' for Object: any kind).
template <typename K, typename V>
class Dictionary : public DictionaryBase {
public:
    Dictionary() = default;
    Dictionary(const Dictionary& other) = default;
    Dictionary& operator=(const Dictionary& other)
    {
        assign(other);
        return *this;
    }
    ~Dictionary() override = default;

    // Keys always without their type texts; values with theirs when asked and V is any kind.
    JString& toString(JString& out, bool withTypes = false) const override
    {
        return printEntries(out, withTypes, withTypes && keyCode() == TypeCode::OBJECT, withTypes && valueCode() == TypeCode::OBJECT);
    }
    using ToString::toString;

    const uint8_t* getKeyTypes() const override
    {
        static constexpr uint8_t types[] = {keyCode()};
        return types;
    }
    const uint8_t* getValueTypes() const override
    {
        static constexpr uint8_t types[] = {valueCode()};
        return types;
    }
    const unsigned* getValueDimensions() const override
    {
        static constexpr unsigned dimensions[] = {ValueTraits<V>::dimensions};
        return dimensions;
    }

    DictionaryBase& assign(const DictionaryBase& other) override { return DictionaryBase::assign(other); }

    DictionaryBase* copyArray(int count) const override
    {
        // Arrays of dictionaries of any class are handled as arrays of DictionaryBase.
        static_assert(sizeof(Dictionary) == sizeof(DictionaryBase) && alignof(Dictionary) == alignof(DictionaryBase));
        Dictionary* copies = MemoryManagement::allocateArray<Dictionary>(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) {
            copies[i].assign(this[i]);
        }
        return copies;
    }

    void put(const K& key, const V& value) { entries_.put(key, value); }
    const Object* getValue(const K& key) const { return entries_.getValue(key); }

private:
    static constexpr uint8_t keyCode() { return ValueTraits<K>::code; }
    static constexpr uint8_t valueCode() { return ValueTraits<V>::code; }
};

}  // namespace Cloud::Common
