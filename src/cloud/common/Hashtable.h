#pragma once

#include <type_traits>

#include "cloud/common/JVector.h"
#include "cloud/common/Object.h"
#include "cloud/common/ValueObject.h"

namespace Cloud::Common {

// A map from Object keys to Object values that keeps the order of first insertion: two vectors
// of equal size, searched linearly with Object equality (so a key is found only by a key of the
// same kind). The client library's own tables hold a few dozen entries at most; putting a whole
// table goes through digests of the keys, so a large one costs no more than its size.
class Hashtable : public Base {
public:
    // Entries an empty table has room for.
    static constexpr unsigned kInitialCapacity = 40;

    Hashtable();

    // A null key is ignored; an equal key's entry has its key and value replaced in its place.
    void put(const Object& key, const Object& value);
    template <typename K, typename V>
        requires(!std::is_base_of_v<Object, K> || !std::is_base_of_v<Object, V>)
    void put(const K& key, const V& value)
    {
        put(asObject<KeyObject>(key), asObject<ValueObject>(value));
    }
    // The key as a byte and a copy of `count` bytes as a byte array (at most 32767).
    void put(unsigned char key, const unsigned char* bytes, int count);
    // Every entry of `other`, in its order, each as put.
    void put(const Hashtable& other);
    // Appends an entry without looking for an equal key, for a caller that has checked it is new.
    void putNew(Object&& key, Object&& value);
    // Replaces the key and value of the entry at `index`.
    void replaceAt(unsigned index, const Object& key, const Object& value);
    // Makes room for `entries` entries at once.
    void ensureCapacity(unsigned entries);

    // The value stored under an equal key, or none.
    const Object* getValue(const Object& key) const;
    template <typename K>
        requires(!std::is_base_of_v<Object, K>)
    const Object* getValue(const K& key) const
    {
        return getValue(KeyObject<K>(key));
    }
    bool contains(const Object& key) const { return indexOf(key) >= 0; }
    template <typename K>
        requires(!std::is_base_of_v<Object, K>)
    bool contains(const K& key) const
    {
        return contains(KeyObject<K>(key));
    }

    const JVector<Object>& getKeys() const { return keys_; }
    // The value of the entry at `index`, verified like any vector index.
    const Object& getValueAt(unsigned index) const { return values_[index]; }
    unsigned getSize() const { return keys_.getSize(); }

    // The same keys with equal values, in any order.
    bool operator==(const Hashtable& other) const;
    bool operator!=(const Hashtable& other) const { return !(*this == other); }

    // "{key=value, ...}", keys and values with their type texts when asked.
    JString& toString(JString& out, bool withTypes = false) const override;
    using ToString::toString;

private:
    template <template <typename> class Wrapper, typename T>
    static Object asObject(const T& value)
    {
        if constexpr (std::is_base_of_v<Object, T>) {
            return value;
        } else {
            return Wrapper<T>(value);
        }
    }

    int indexOf(const Object& key) const;

    JVector<Object> keys_;
    JVector<Object> values_;
};

}  // namespace Cloud::Common
