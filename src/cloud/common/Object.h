#pragma once

#include <cstdint>
#include <string>

#include "cloud/common/JString.h"
#include "cloud/common/TypeCode.h"

namespace Cloud::Common {

class DictionaryBase;

// The client library's dynamically typed value: null, one value or an array of one or more
// dimensions of one kind (TypeCode). Single numbers and bools are held inline; everything else
// is a payload from the pooled allocator that the Object owns: for a single string, hashtable,
// dictionary, object or custom value an array of one element, for an array of one dimension the
// element array, for more dimensions a tree of pointer arrays with element arrays at its leaves.
//
// There is no conversion between kinds: an int 5 differs from a byte 5, and a single int from a
// one-element int array.
class Object : public Base {
public:
    Object();
    // One value of the kind, read from `data`.
    Object(const void* data, uint8_t type, uint8_t customType, bool makeCopy);
    // A one-dimensional array of `elementCount` elements at `data`.
    Object(const void* data, uint8_t type, uint8_t customType, int elementCount, bool makeCopy);
    Object(const Object& other);
    // Takes the other's value and leaves it null.
    Object(Object&& other) noexcept;
    ~Object() override;

    // Forwards to assign, so typed wrappers can refuse other kinds.
    Object& operator=(const Object& other);
    // Replaces this value by a deep copy of `other`.
    virtual Object& assign(const Object& other);

    // The general setter. A value other than null needs `sizes` (one a dimension; a single value
    // passes 1) and `data`, unless its first size is 0 (an array without storage); sizes are at
    // most 32767, or any non-negative int for the element count of a one-dimensional byte array.
    // Anything else makes the Object null. With `makeCopy` the payload at `data` is deep-copied;
    // without it single numbers are read from `data` and any other payload is adopted: it must
    // then come from the pooled allocator's counted arrays, and this Object frees it. A payload
    // that is refused is not adopted.
    void setData(const void* data, uint8_t type, uint8_t customType, unsigned dimensions, const int* sizes,
                 bool makeCopy);

    uint8_t getType() const { return type_; }
    uint8_t getCustomType() const { return type_ == TypeCode::CUSTOM ? customType_ : 0; }
    unsigned getDimensions() const { return dimensions_; }
    // One size a dimension; a single value or a one-dimensional array has one entry (for a
    // one-dimensional byte array of more than 32767 elements it is cut to 16 bits, and
    // getElementCount gives the count).
    const short* getSizes() const { return sizes_ != nullptr ? sizes_ : &sizeView_; }
    // The elements of a one-dimensional array, 1 for a single value, 0 for null.
    int getElementCount() const { return size_; }
    // The payload: the data, or the inline value of a single number; none for null.
    const void* getData() const;
    void* getData() { return const_cast<void*>(static_cast<const Object*>(this)->getData()); }

    bool operator==(const Object& other) const;
    bool operator!=(const Object& other) const { return !(*this == other); }

    // With types, the payload's type text comes first: (int)[1, 2, 3], (uchar)200, (NULL)NULL.
    JString& toString(JString& out, bool withTypes = false) const override;
    using ToString::toString;
    // The value without its own type text; values inside it still print theirs with types.
    JString& valueToString(JString& out, bool withTypes = false) const;
    // (int), (JString), (NULL), the dictionary's or custom type's own type text, ...
    JString payloadTypeToString() const;

    // The entries of a level of the payload tree (the full 32-bit count for a one-dimensional
    // byte array).
    int levelSize(unsigned level) const;

private:
    union Inline {
        uint8_t b;
        int16_t k;
        int32_t i;
        int64_t l;
        float f;
        double d;
        bool o;
    };

    void swap(Object& other) noexcept;
    void build(const void* data, uint8_t type, uint8_t customType, unsigned dimensions, const int* sizes, bool makeCopy);
    void copyFrom(const Object& other);
    void readInline(const void* data);

    // The payload tree, level by level; the last level holds the elements.
    bool isLeaf(unsigned level) const;
    void* copyLevel(const void* source, unsigned level) const;
    void freeLevel(void* payload, unsigned level);
    bool equalLevel(const void* left, const void* right, unsigned level) const;
    void printLevel(std::u16string& text, const void* payload, unsigned level, bool withTypes) const;
    void printElements(std::u16string& text, const void* leaf, int count, bool withTypes) const;
    const DictionaryBase* firstDictionary() const;

    Inline inline_{};
    void* data_ = nullptr;
    int32_t size_ = 0;
    short* sizes_ = nullptr;
    uint8_t type_ = TypeCode::NIL;
    uint8_t customType_ = 0;
    short sizeView_ = 0;
    unsigned dimensions_ = 0;
};

}  // namespace Cloud::Common
