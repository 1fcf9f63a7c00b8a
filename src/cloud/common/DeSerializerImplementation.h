#pragma once

#include <cstddef>
#include <cstdint>

#include "cloud/common/DictionaryBase.h"
#include "cloud/common/Object.h"

namespace Cloud::Common {

class Hashtable;

namespace Helpers {

// Reads values in the room service's type-coded form from a received body. The body comes from
// the network, so every read stays inside it and its cost is bounded: a value that runs past the
// end, a negative count, a count that could not fit in the bytes left, nesting deeper than
// kMaxDepth, values that would take more than kMaxAllocation bytes, table keys that would need
// more than kMaxKeyComparisons, a kind outside the table or an array whose sub-arrays differ
// makes the pop fail, and the caller drops the body. A failed pop leaves its output value as it
// was.
class DeSerializerImplementation : public Base {
public:
    // Containers inside containers; the protocol's own values nest a few levels at most.
    static constexpr unsigned kMaxDepth = 16;
    // The most memory one reader's values may take; a body's counts cannot ask for more. Room
    // for a few thousand hashtables, far beyond the largest room list.
    static constexpr size_t kMaxAllocation = size_t{8} << 20;
    // Comparisons of keys that might be equal, while tables are read; only keys of kinds that
    // are not numbers or texts (arrays, tables) can need any.
    static constexpr size_t kMaxKeyComparisons = size_t{1} << 16;

    DeSerializerImplementation(const uint8_t* data, size_t length) : data_(data), length_(length) {}

    // Tables (hashtables and dictionaries) of more entries fail the pop as soon as their count is
    // read, before any entry is: a server that keeps no larger table need not pay for reading one.
    void limitTableEntries(size_t entries) { maxTableEntries_ = entries; }
    // Whether a pop failed on a table beyond that limit.
    bool tableTooLarge() const { return tableTooLarge_; }

    // One kind byte and its payload.
    bool pop(Object& value);
    // The payload of a value of kind `type`; an unknown kind fails without consuming anything.
    bool popByType(uint8_t type, Object& value);
    // The body of a 'y' value: count, element kind, elements.
    bool popArray(Object& value);
    // The body of a 'z' value: count, then each element with its kind.
    bool popObjectArray(Object& value);
    // A parameter table: the count, then each entry as a byte key and a typed value; a key that
    // comes twice keeps the later value.
    bool popParameters(DictionaryBase& parameters);
    bool popByte(uint8_t& value);
    bool popShort(int16_t& value);

    // Bytes not read yet.
    size_t remaining() const { return length_ - position_; }

    // Pops values from the current position until a pop fails, their texts joined by ", ", then
    // goes back to the start.
    JString& toString(JString& out, bool withTypes = false) const override;
    using ToString::toString;

private:
    class Nesting;
    class Entries;

    const uint8_t* take(size_t count);
    // Counts `bytes` against kMaxAllocation; false once the values would take more.
    bool charge(size_t bytes);
    template <typename T>
    bool chargeElements(int count);
    template <typename T>
    bool readNumber(T& value);
    bool readCount(int& count, size_t smallestElement);
    // The count of a table's entries, within the limit of entries.
    bool readTableCount(int& count);
    bool readString(JString& text);
    bool readHashtable(Hashtable& table);
    bool readDictionaryHeader(DictionaryBase& dictionary);
    bool readDictionaryBody(DictionaryBase& dictionary);
    bool readCustomInstances(uint8_t customType, int count, Object& value);
    bool readElements(uint8_t type, int count, Object& value);
    bool readSubArrays(int count, Object& value);

    const uint8_t* data_;
    size_t length_;
    size_t position_ = 0;
    unsigned depth_ = 0;
    size_t allocated_ = 0;
    size_t comparisons_ = 0;
    size_t maxTableEntries_ = SIZE_MAX;
    bool tableTooLarge_ = false;
};

}  // namespace Helpers

}  // namespace Cloud::Common
