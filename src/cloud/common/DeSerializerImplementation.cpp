/*
 * Rebuilds Objects from a byte buffer in which numbers stand high byte first. pop reads a type
 * byte and popByType dispatches on it, recursing for tables, dictionaries and arrays, while take
 * moves the read position forward. Counts are checked against the bytes left and charged to a
 * running allocation total before memory is requested; nesting depth and key comparisons are
 * limited through counters on the same reader. A false result passes straight up through the
 * callers, and the position is not rewound, so reading cannot resume at the next value after a
 * failure.
 */
#include "cloud/common/DeSerializerImplementation.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <limits>
#include <optional>
#include <type_traits>
#include <utility>

#include "cloud/common/CustomTypeBase.h"
#include "cloud/common/Hashtable.h"
#include "cloud/common/KeyedEntries.h"
#include "cloud/common/Logger.h"
#include "cloud/common/MemoryManagement.h"

namespace Cloud::Common::Helpers {

namespace {

// A counted array that is freed unless an Object adopts it.
template <typename T>
class Pending {
public:
    explicit Pending(int count) : elements_(MemoryManagement::allocateArray<T>(static_cast<size_t>(count))) {}
    Pending(const Pending&) = delete;
    Pending& operator=(const Pending&) = delete;
    ~Pending() { MemoryManagement::deallocateArray(elements_); }

    T* get() { return elements_; }
    T& operator[](int index) { return elements_[index]; }

    // Gives the elements to `value` as a one-dimensional array, or a single value when `single`.
    void adopt(Object& value, uint8_t type, uint8_t customType, int count, bool single = false)
    {
        // Clearing elements_ in the exchange keeps the destructor from freeing what `value` now
        // owns; the final false hands the array over without a copy. A lone string is stored with
        // 0 dimensions, an array of three strings with 1 dimension of size 3.
        const int sizes[] = {single ? 1 : count};
        value.setData(std::exchange(elements_, nullptr), type, customType, single ? 0 : 1, sizes, false);
    }

private:
    T* elements_;
};

// The fewest bytes one element of a typed array takes, 0 for kinds that cannot be elements.
size_t smallestElement(uint8_t type)
{
    // Strings, tables and custom instances each begin with a two-byte count or length, even when
    // empty. A nested array needs three bytes: a two-byte count and the type of its elements.
    switch (type) {
    case TypeCode::BYTE:
    case TypeCode::BOOLEAN: return 1;
    case TypeCode::SHORT:
    case TypeCode::STRING:
    case TypeCode::HASHTABLE:
    case TypeCode::DICTIONARY:
    case TypeCode::CUSTOM: return 2;
    case TypeCode::INTEGER:
    case TypeCode::FLOAT: return 4;
    case TypeCode::LONG:
    case TypeCode::DOUBLE: return 8;
    case 'y': return 3;
    default: return 0;
    }
}

// What one element of T takes; a table also reserves room for its first entries.
template <typename T>
constexpr size_t costOf()
{
    // The factor 2 stands for a key and a value per entry. Charging this up front makes an array
    // of many empty tables pay for their initial storage as well.
    if constexpr (std::is_same_v<T, Hashtable> || std::is_same_v<T, DictionaryBase>) {
        return sizeof(T) + 2 * Hashtable::kInitialCapacity * sizeof(Object);
    } else {
        return sizeof(T);
    }
}

void reportWrongType(uint8_t type)
{
    CLOUD_LOG(commonLogger(), DebugLevel::Error, u"Internal deserialization error! wrong type handle %d", type);
}

}  // namespace

// Counts one level of nesting for as long as it lives; nesting beyond kMaxDepth refuses.
class DeSerializerImplementation::Nesting {
public:
    explicit Nesting(DeSerializerImplementation& reader) : reader_(reader) { ++reader_.depth_; }
    Nesting(const Nesting&) = delete;
    Nesting& operator=(const Nesting&) = delete;
    ~Nesting() { --reader_.depth_; }
    // The constructor has already counted this level, so kMaxDepth levels are accepted and the
    // next one is refused.
    bool tooDeep() const { return reader_.depth_ > kMaxDepth; }

private:
    DeSerializerImplementation& reader_;
};

// The entries of one table being read. Tables keep the first place of a key and the last value
// given for it; searching every earlier key for each new one would let a body of a few thousand
// entries cost seconds, so beyond a few keys they are put through KeyedEntries, and the keys
// compared count against kMaxKeyComparisons.
class DeSerializerImplementation::Entries {
public:
    Entries(DeSerializerImplementation& reader, Hashtable& table, int count) : reader_(reader), table_(table)
    {
        table_.ensureCapacity(static_cast<unsigned>(count));
    }

    bool put(Object&& key, Object&& value)
    {
        // An entry with a null key is dropped without failing the table. Its value has been read
        // by then, so the position is right for the next entry.
        if (key.getType() == TypeCode::NIL) {
            return true;
        }
        // A few keys are searched faster one by one than through buckets.
        if (table_.getSize() < kFewKeys) {
            const int at = table_.getKeys().indexOf(key);
            if (at >= 0) {
                // A repeated key keeps its slot and takes the newer value, so a = 1, b = 2, a = 3
                // ends as a = 3, b = 2.
                table_.replaceAt(static_cast<unsigned>(at), key, value);
            } else {
                table_.putNew(std::move(key), std::move(value));
            }
            return true;
        }
        // Created once, on the first put after the table holds 16 keys, and seeded from the
        // entries already there. From then on additions must go through keyed_ so that its index
        // matches the table.
        if (!keyed_) {
            keyed_.emplace(table_);
        }
        // Taking the smaller value first keeps the unsigned subtraction from wrapping once the
        // limit is reached. put lowers `budget` by what it compares: 1000 going in and 990 coming
        // out adds 10 to comparisons_. That counter belongs to the reader, so many medium-sized
        // tables share one limit.
        size_t budget = kMaxKeyComparisons - std::min(reader_.comparisons_, kMaxKeyComparisons);
        const size_t before = budget;
        const KeyedEntries::Put put = keyed_->put(std::move(key), std::move(value), budget);
        reader_.comparisons_ += before - budget;
        return put != KeyedEntries::Put::OverBudget;
    }

private:
    static constexpr unsigned kFewKeys = 16;

    DeSerializerImplementation& reader_;
    Hashtable& table_;
    std::optional<KeyedEntries> keyed_;
};

const uint8_t* DeSerializerImplementation::take(size_t count)
{
    // Comparing with the bytes left avoids adding an unchecked count to the position. On refusal
    // the position stays put; a count of 0 succeeds even at the end of the data.
    if (count > remaining()) {
        return nullptr;
    }
    const uint8_t* bytes = data_ + position_;
    position_ += count;
    return bytes;
}

bool DeSerializerImplementation::charge(size_t bytes)
{
    // The total grows even when the charge is refused and is not reduced when memory is freed, so
    // it bounds the sum of what was requested, not the peak.
    allocated_ += bytes;
    return allocated_ <= kMaxAllocation;
}

template <typename T>
bool DeSerializerImplementation::chargeElements(int count)
{
    // `count` must not be negative, as the cast would turn it into a huge size.
    return charge(static_cast<size_t>(count) * costOf<T>());
}

template <typename T>
bool DeSerializerImplementation::readNumber(T& value)
{
    const uint8_t* bytes = take(sizeof(T));
    if (bytes == nullptr) {
        return false;
    }
    // Assembled in the unsigned type so the shifts do not involve a sign: 01 02 gives 258, and FF
    // FF read as int16_t gives -1.
    std::make_unsigned_t<T> assembled = 0;
    for (size_t i = 0; i < sizeof(T); ++i) {
        assembled = static_cast<std::make_unsigned_t<T>>((assembled << 8) | bytes[i]);
    }
    value = static_cast<T>(assembled);
    return true;
}

bool DeSerializerImplementation::popByte(uint8_t& value)
{
    return readNumber(value);
}

bool DeSerializerImplementation::popShort(int16_t& value)
{
    return readNumber(value);
}

bool DeSerializerImplementation::readCount(int& count, size_t smallestElement)
{
    int16_t read = 0;
    // The count is a signed 16-bit number, so 32767 is the largest and a set top bit is refused.
    // `count` is written on success alone.
    if (!readNumber(read) || read < 0) {
        return false;
    }
    // Each element takes at least this many of the bytes left, which bounds what is allocated.
    if (static_cast<size_t>(read) * smallestElement > remaining()) {
        return false;
    }
    count = read;
    return true;
}

bool DeSerializerImplementation::pop(Object& value)
{
    uint8_t type = 0;
    return popByte(type) && popByType(type, value);
}

bool DeSerializerImplementation::popByType(uint8_t type, Object& value)
{
    // The argument serves to pick the width to read, while `type` is stored as the kind. The final
    // true asks for a copy, needed because `read` is a local.
    const auto number = [&](auto zero) {
        decltype(zero) read = zero;
        if (!readNumber(read)) {
            return false;
        }
        value = Object(&read, type, 0, true);
        return true;
    };
    switch (type) {
    case TypeCode::NIL: value = Object(); return true;
    case TypeCode::BYTE:
    case TypeCode::BOOLEAN: return number(uint8_t{0});
    case TypeCode::SHORT: return number(int16_t{0});
    case TypeCode::INTEGER: return number(int32_t{0});
    case TypeCode::LONG: return number(int64_t{0});
    case TypeCode::FLOAT: {
        // readNumber works on integer types, so the four bytes are read as an integer and their
        // bits reinterpreted: 3F 80 00 00 becomes 1.0.
        uint32_t bits = 0;
        if (!readNumber(bits)) {
            return false;
        }
        const float read = std::bit_cast<float>(bits);
        value = Object(&read, type, 0, true);
        return true;
    }
    case TypeCode::DOUBLE: {
        uint64_t bits = 0;
        if (!readNumber(bits)) {
            return false;
        }
        const double read = std::bit_cast<double>(bits);
        value = Object(&read, type, 0, true);
        return true;
    }
    case TypeCode::STRING: {
        if (!chargeElements<JString>(1)) {
            return false;
        }
        Pending<JString> text(1);
        if (!readString(text[0])) {
            return false;
        }
        text.adopt(value, type, 0, 1, true);
        return true;
    }
    case 'x': {
        uint32_t length = 0;
        // This byte array has a four-byte length, unlike the two-byte counts elsewhere. It is also
        // held to the int range because Object sizes are ints. After these checks take cannot
        // fail, and the bytes are copied because they lie in the input buffer.
        if (!readNumber(length) || length > remaining() || length > static_cast<uint32_t>(std::numeric_limits<int>::max()) ||
            !charge(length)) {
            return false;
        }
        const uint8_t* bytes = take(length);
        value.setData(bytes, TypeCode::BYTE, 0, 1, std::array<int, 1>{static_cast<int>(length)}.data(), true);
        return true;
    }
    case TypeCode::HASHTABLE: {
        // Must be a named local that lives until the table is read; the level is given back on
        // each return path, failures included.
        Nesting nesting(*this);
        if (nesting.tooDeep() || !chargeElements<Hashtable>(1)) {
            return false;
        }
        Pending<Hashtable> table(1);
        if (!readHashtable(table[0])) {
            return false;
        }
        table.adopt(value, type, 0, 1, true);
        return true;
    }
    case TypeCode::DICTIONARY: {
        Nesting nesting(*this);
        if (nesting.tooDeep() || !chargeElements<DictionaryBase>(1)) {
            return false;
        }
        Pending<DictionaryBase> dictionary(1);
        // The header has to be read first, since the body relies on the key and value types it
        // sets.
        if (!readDictionaryHeader(dictionary[0]) || !readDictionaryBody(dictionary[0])) {
            return false;
        }
        dictionary.adopt(value, type, 0, 1, true);
        return true;
    }
    case TypeCode::CUSTOM: {
        uint8_t customType = 0;
        if (!popByte(customType)) {
            return false;
        }
        Object read;
        if (!readCustomInstances(customType, 1, read)) {
            return false;
        }
        // One instance is held as a single value.
        if (read.getType() == TypeCode::CUSTOM) {
            read.setData(read.getData(), TypeCode::CUSTOM, customType, 0, std::array<int, 1>{1}.data(), true);
        }
        value = read;
        return true;
    }
    case 'y': return popArray(value);
    case TypeCode::OBJECT: return popObjectArray(value);
    default: return false;
    }
}

bool DeSerializerImplementation::readString(JString& text)
{
    int count = 0;
    // The byte count is an upper bound for the UTF-16 units: a two-byte character becomes one
    // unit, a four-byte one becomes two. The extra unit is for the terminator.
    if (!readCount(count, 1) || !charge((static_cast<size_t>(count) + 1) * sizeof(char16_t))) {
        return false;
    }
    const uint8_t* bytes = take(static_cast<size_t>(count));
    text = JString::fromUTF8(reinterpret_cast<const char*>(bytes), static_cast<size_t>(count));
    return true;
}

bool DeSerializerImplementation::readTableCount(int& count)
{
    // An entry takes at least two bytes, one for the key and one for the value.
    if (!readCount(count, 2)) {
        return false;
    }
    if (static_cast<size_t>(count) > maxTableEntries_) {
        // Records that the entry limit was the cause, which the plain false result cannot tell.
        // The charge below covers two Objects per entry, so 3 entries pay for 6.
        tableTooLarge_ = true;
        return false;
    }
    return chargeElements<Object>(2 * count);
}

bool DeSerializerImplementation::readHashtable(Hashtable& table)
{
    int count = 0;
    if (!readTableCount(count)) {
        return false;
    }
    Entries entries(*this, table, count);
    for (int i = 0; i < count; ++i) {
        Object key;
        Object value;
        // Key and value each carry their own type byte here. On failure the table keeps the
        // entries read so far, and the caller discards it.
        if (!pop(key) || !pop(value) || !entries.put(std::move(key), std::move(value))) {
            return false;
        }
    }
    return true;
}

bool DeSerializerImplementation::readDictionaryHeader(DictionaryBase& dictionary)
{
    uint8_t keyTypes[kMaxDepth];
    uint8_t valueTypes[kMaxDepth];
    unsigned valueDimensions[kMaxDepth];
    unsigned levels = 0;
    do {
        // Tested before the arrays are written, so `levels` stays a valid index into them.
        if (levels == kMaxDepth) {
            return false;
        }
        uint8_t key = 0;
        uint8_t read = 0;
        if (!popByte(key) || !popByte(read)) {
            return false;
        }
        unsigned dimensions = 0;
        // Each array marker before the value type adds a dimension. A dictionary from integers to
        // dictionaries from strings to arrays of shorts gives two levels: DICTIONARY with 0
        // dimensions, then SHORT with 1.
        while (read == 'y') {
            if (++dimensions > kMaxDepth || !popByte(read)) {
                return false;
            }
        }
        // Null is no kind a slot can declare: its values would take no bytes at all.
        if (key == TypeCode::NIL || read == TypeCode::NIL) {
            return false;
        }
        // A zero byte leaves the type undeclared. Stored as OBJECT, it makes readDictionaryBody
        // expect a type byte in front of each such key or value.
        keyTypes[levels] = key == 0 ? TypeCode::OBJECT : key;
        valueTypes[levels] = read == 0 ? TypeCode::OBJECT : read;
        valueDimensions[levels] = dimensions;
    } while (valueTypes[levels++] == TypeCode::DICTIONARY);
    dictionary = DictionaryBase(DictionaryBase::TypeInfo(keyTypes, valueTypes, valueDimensions, levels));
    return true;
}

bool DeSerializerImplementation::readDictionaryBody(DictionaryBase& dictionary)
{
    int count = 0;
    if (!readTableCount(count)) {
        return false;
    }
    const uint8_t keyType = dictionary.getKeyTypes()[0];
    const uint8_t valueType = dictionary.getValueTypes()[0];
    // Values of undeclared type and array values bring their own type byte and go through pop;
    // other values are read directly as the declared kind.
    const bool valueTyped = valueType == TypeCode::OBJECT || dictionary.getValueDimensions()[0] > 0;
    Entries entries(*this, dictionary.getHashtable(), count);
    for (int i = 0; i < count; ++i) {
        Object key;
        Object value;
        const bool keyRead = keyType == TypeCode::OBJECT ? pop(key) : popByType(keyType, key);
        if (!keyRead || !(valueTyped ? pop(value) : popByType(valueType, value)) || !entries.put(std::move(key), std::move(value))) {
            return false;
        }
    }
    return true;
}

bool DeSerializerImplementation::readCustomInstances(uint8_t customType, int count, Object& value)
{
    // With no handler the instances are still walked by their lengths, which leaves the position
    // behind them so that the following values can be read.
    const CustomTypeHandler* handler = CustomTypeBase::checkType(customType);
    if (handler != nullptr && !charge(static_cast<size_t>(count) * handler->sizeOf())) {
        return false;
    }
    CustomTypeBase* instances = handler != nullptr ? handler->makeArray(count) : nullptr;
    bool read = true;
    for (int i = 0; read && i < count; ++i) {
        int length = 0;
        const uint8_t* bytes = readCount(length, 1) ? take(static_cast<size_t>(length)) : nullptr;
        // A zero length is valid, because take(0) gives a non-null pointer into the data. The cast
        // to short loses nothing, since readCount yields at most 32767.
        read = bytes != nullptr && (instances == nullptr || handler->at(instances, i)->deserialize(bytes, static_cast<short>(length)));
    }
    if (!read) {
        if (instances != nullptr) {
            // The handler made the array and knows its concrete class, so it also has to free it.
            handler->destroyArray(instances);
        }
        return false;
    }
    // Instances of a kind without a handler are skipped and give null.
    value = Object();
    if (instances != nullptr) {
        const int sizes[] = {count};
        value.setData(instances, TypeCode::CUSTOM, customType, 1, sizes, false);
    }
    return true;
}

bool DeSerializerImplementation::popArray(Object& value)
{
    Nesting nesting(*this);
    int16_t count = 0;
    uint8_t type = 0;
    // The count is read without readCount because the element size is unknown until the type byte
    // after it. Five doubles, for example, then need 40 bytes left.
    if (nesting.tooDeep() || !readNumber(count) || count < 0 || !popByte(type)) {
        return false;
    }
    const size_t smallest = smallestElement(type);
    // This turns away null, OBJECT and unknown codes as element kinds; arrays of mixed kinds come
    // through popObjectArray instead.
    if (smallest == 0) {
        reportWrongType(type);
        return false;
    }
    if (static_cast<size_t>(count) * smallest > remaining()) {
        return false;
    }
    if (type == 'y') {
        return readSubArrays(count, value);
    }
    if (type == TypeCode::CUSTOM) {
        uint8_t customType = 0;
        return popByte(customType) && readCustomInstances(customType, count, value);
    }
    return readElements(type, count, value);
}

bool DeSerializerImplementation::readElements(uint8_t type, int count, Object& value)
{
    // The tag's type selects T; its value is unused. Floating kinds go through their bit patterns,
    // and for bool a nonzero byte becomes true.
    const auto numbers = [&](auto tag) {
        using T = decltype(tag);
        if (!chargeElements<T>(count)) {
            return false;
        }
        Pending<T> elements(count);
        for (int i = 0; i < count; ++i) {
            if constexpr (std::is_same_v<T, float>) {
                uint32_t bits = 0;
                readNumber(bits);
                elements[i] = std::bit_cast<float>(bits);
            } else if constexpr (std::is_same_v<T, double>) {
                uint64_t bits = 0;
                readNumber(bits);
                elements[i] = std::bit_cast<double>(bits);
            } else if constexpr (std::is_same_v<T, bool>) {
                uint8_t byte = 0;
                readNumber(byte);
                elements[i] = byte != 0;
            } else {
                readNumber(elements[i]);
            }
        }
        elements.adopt(value, type, 0, count);
        return true;
    };
    switch (type) {
    // The count was checked against the bytes left, so fixed-width elements cannot run out.
    case TypeCode::BYTE: {
        if (!charge(static_cast<size_t>(count))) {
            return false;
        }
        const int sizes[] = {count};
        // take returns a pointer into the input, so the Object is told to copy. This saves reading
        // byte by byte.
        value.setData(take(static_cast<size_t>(count)), type, 0, 1, sizes, true);
        return true;
    }
    case TypeCode::BOOLEAN: return numbers(bool{});
    case TypeCode::SHORT: return numbers(int16_t{});
    case TypeCode::INTEGER: return numbers(int32_t{});
    case TypeCode::LONG: return numbers(int64_t{});
    case TypeCode::FLOAT: return numbers(float{});
    case TypeCode::DOUBLE: return numbers(double{});
    case TypeCode::STRING: {
        if (!chargeElements<JString>(count)) {
            return false;
        }
        Pending<JString> texts(count);
        for (int i = 0; i < count; ++i) {
            if (!readString(texts[i])) {
                return false;
            }
        }
        texts.adopt(value, type, 0, count);
        return true;
    }
    case TypeCode::HASHTABLE: {
        if (!chargeElements<Hashtable>(count)) {
            return false;
        }
        Pending<Hashtable> tables(count);
        for (int i = 0; i < count; ++i) {
            if (!readHashtable(tables[i])) {
                return false;
            }
        }
        tables.adopt(value, type, 0, count);
        return true;
    }
    case TypeCode::DICTIONARY: {
        // One header before the first dictionary serves them all.
        DictionaryBase declared;
        // An empty array has no header to read. `declared` holds types but no entries, so each
        // element assigned from it starts empty before its body is read.
        if (!chargeElements<DictionaryBase>(count) || (count > 0 && !readDictionaryHeader(declared))) {
            return false;
        }
        Pending<DictionaryBase> dictionaries(count);
        for (int i = 0; i < count; ++i) {
            dictionaries[i] = declared;
            if (!readDictionaryBody(dictionaries[i])) {
                return false;
            }
        }
        dictionaries.adopt(value, type, 0, count);
        return true;
    }
    default: return false;
    }
}

bool DeSerializerImplementation::readSubArrays(int count, Object& value)
{
    if (count == 0) {
        // Nothing tells the kind of the elements.
        return false;
    }
    if (!chargeElements<Object>(count)) {
        return false;
    }
    Pending<Object> subArrays(count);
    for (int i = 0; i < count; ++i) {
        // Recursion through popArray handles deeper levels and counts them against the nesting
        // limit.
        if (!popArray(subArrays[i])) {
            return false;
        }
    }
    // Values are rectangular: every sub-array must have the kind and sizes of the first.
    const Object& first = subArrays[0];
    const unsigned dimensions = std::max(first.getDimensions(), 1u);
    for (int i = 1; i < count; ++i) {
        const Object& other = subArrays[i];
        bool same = other.getType() == first.getType() && other.getCustomType() == first.getCustomType() &&
                    std::max(other.getDimensions(), 1u) == dimensions;
        // Two sub-arrays of 3 integers pass; sizes 3 and 2, or integers beside shorts, are
        // refused.
        for (unsigned level = 0; same && level < dimensions; ++level) {
            same = other.levelSize(level) == first.levelSize(level);
        }
        if (!same) {
            return false;
        }
    }
    // The outer count goes first and the sizes of the first sub-array follow: two arrays of three
    // integers give {2, 3} and 2 dimensions.
    int sizes[kMaxDepth + 1] = {count};
    void** payloads = MemoryManagement::allocateArray<void*>(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        payloads[i] = subArrays[i].getData();
    }
    for (unsigned level = 0; level < dimensions; ++level) {
        sizes[level + 1] = first.levelSize(level);
    }
    // The payload pointers still belong to subArrays, so `value` must take a copy; the pointer
    // list and the sub-arrays are freed afterwards.
    value.setData(payloads, first.getType(), first.getCustomType(), dimensions + 1, sizes, true);
    MemoryManagement::deallocateArray(payloads);
    return true;
}

bool DeSerializerImplementation::popObjectArray(Object& value)
{
    Nesting nesting(*this);
    int count = 0;
    // One byte per element is the minimum, as a null element consists of its type byte alone.
    if (nesting.tooDeep() || !readCount(count, 1) || !chargeElements<Object>(count)) {
        return false;
    }
    Pending<Object> elements(count);
    for (int i = 0; i < count; ++i) {
        uint8_t type = 0;
        if (!popByte(type)) {
            return false;
        }
        // Where an element of unknown kind ends cannot be told, so the elements after it cannot
        // be read either: the whole value fails, and with it the message.
        if (!TypeCode::isKnown(type) && type != 'x' && type != 'y') {
            reportWrongType(type);
            return false;
        }
        if (!popByType(type, elements[i])) {
            return false;
        }
    }
    elements.adopt(value, TypeCode::OBJECT, 0, count);
    return true;
}

bool DeSerializerImplementation::popParameters(DictionaryBase& parameters)
{
    int count = 0;
    // Uses readCount directly, so maxTableEntries_ does not apply here and tableTooLarge_ is not
    // set.
    if (!readCount(count, 2) || !chargeElements<Object>(2 * count)) {
        return false;
    }
    Entries entries(*this, parameters.getHashtable(), count);
    for (int i = 0; i < count; ++i) {
        uint8_t key = 0;
        Object value;
        // Keys are bare bytes without a type code and are wrapped as BYTE Objects. `parameters` is
        // filled in place, so after a failure it still holds the entries read before it.
        if (!popByte(key) || !pop(value) || !entries.put(Object(&key, TypeCode::BYTE, 0, true), std::move(value))) {
            return false;
        }
    }
    return true;
}

JString& DeSerializerImplementation::toString(JString& out, bool withTypes) const
{
    // Reads from a copy, so printing leaves this reader where it was.
    DeSerializerImplementation reader(data_, length_);
    // Starting at the current position prints just the unread rest. The loop ends at the first
    // value that cannot be read, whether the data has run out or is malformed, and that value is
    // left out of the text.
    reader.position_ = position_;
    bool first = true;
    for (Object value; reader.pop(value); value = Object()) {
        if (!first) {
            out += u", ";
        }
        value.toString(out, withTypes);
        first = false;
    }
    return out;
}

}  // namespace Cloud::Common::Helpers
