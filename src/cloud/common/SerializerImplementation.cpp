/*
 * Turns values into kind bytes and big-endian payloads in one growing buffer. push picks the form
 * by kind and dimensions: single values go to writeSingle, which branches to the string, table,
 * dictionary and custom writers, while arrays descend through writeArray to writeElements. Tables,
 * dictionaries and object arrays call push again for what they hold, so nesting is handled by
 * recursion. Output goes through write, except custom payloads, which are serialized straight into
 * the buffer. A counting instance takes the same path but moves only size_. A refusal travels up
 * as false and does not roll back size_.
 */
#include "cloud/common/SerializerImplementation.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <utility>

#include "cloud/common/CustomTypeBase.h"
#include "cloud/common/DictionaryBase.h"
#include "cloud/common/Hashtable.h"
#include "cloud/common/MemoryManagement.h"
#include "cloud/common/Object.h"
#include "cloud/common/UTF8String.h"

namespace Cloud::Common::Helpers {

namespace {

// Counts travel as signed 16-bit numbers, so the reading side takes no more.
constexpr unsigned kMaxCount = std::numeric_limits<int16_t>::max();
constexpr size_t kFirstCapacity = 64;

// The width of a number kind's payload and of its element in an array, 0 for the other kinds
// (a bool is one byte here too).
size_t widthOf(uint8_t type)
{
    // writeElements steps through a bool array by this width, so a bool of another size would make
    // it read the wrong addresses.
    static_assert(sizeof(bool) == 1);
    switch (type) {
    case TypeCode::BYTE:
    case TypeCode::BOOLEAN: return 1;
    case TypeCode::SHORT: return 2;
    case TypeCode::INTEGER:
    case TypeCode::FLOAT: return 4;
    case TypeCode::LONG:
    case TypeCode::DOUBLE: return 8;
    default: return 0;
    }
}

// A value of a custom kind that had no handler when it was made holds no instances: its
// elements still go out, each as an empty payload. Only the innermost level can be missing.
bool unregisteredCustom(const Object& value, unsigned level)
{
    // A single value has 0 dimensions but still one level, hence the max: level 0 is then the
    // innermost. With two dimensions level 0 gives false and level 1 gives true.
    return value.getType() == TypeCode::CUSTOM && level + 1 >= std::max(value.getDimensions(), 1u);
}

}  // namespace

SerializerImplementation::~SerializerImplementation()
{
    MemoryManagement::free(data_);
}

// Moves the bytes to a larger block, so pointers taken from getData before are no longer valid.
// With 60 of 64 bytes used, 10 more need 71 and get 128; 200 more need 261 and get exactly that.
void SerializerImplementation::grow(size_t count)
{
    // A message's first bytes are a few one-byte headers: room for them all at once. A large
    // value gets just its room, since it usually ends the message, whose buffer a queue may keep.
    const size_t grown = std::max({capacity_ * 2, size_ + count + 1, kFirstCapacity});
    auto* data = static_cast<uint8_t*>(MemoryManagement::malloc(grown));
    // Before the first allocation data_ is null, and memcpy must not be given a null source.
    if (size_ > 0) {
        std::memcpy(data, data_, size_);
    }
    MemoryManagement::free(data_);
    data_ = data;
    capacity_ = grown;
}

uint8_t* SerializerImplementation::takeData()
{
    // With both at zero the next write sees no free room and allocates a new block, instead of
    // writing through the null pointer left behind here.
    size_ = 0;
    capacity_ = 0;
    return std::exchange(data_, nullptr);
}

template <typename T>
void SerializerImplementation::writeNumber(T value)
{
    // Works on a copy of the value's bytes, reversed on little-endian machines: the int 258 lies
    // in memory as 02 01 00 00 and goes out as 00 00 01 02.
    uint8_t bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    if constexpr (std::endian::native == std::endian::little) {
        for (size_t i = 0; i < sizeof(T) / 2; ++i) {
            std::swap(bytes[i], bytes[sizeof(T) - 1 - i]);
        }
    }
    write(bytes, sizeof(T));
}

void SerializerImplementation::pushShort(int16_t value)
{
    writeNumber(value);
}

void SerializerImplementation::pushBytes(const uint8_t* bytes, size_t count)
{
    // An empty array may have no storage, so a null pointer with count 0 must not reach memcpy.
    if (count > 0) {
        write(bytes, count);
    }
}

size_t SerializerImplementation::sizeOf(const Object& value, bool withType) const
{
    SerializerImplementation counter(true);
    // The result of push is dropped on purpose: after a refusal the counter holds the bytes
    // written up to that point, and the real push stops at the same place.
    counter.push(value, withType);
    return counter.size_;
}

// Without `withType` the kind byte is left out where the surroundings already give it. Null and
// arrays write their marker regardless of the flag, except a one-dimensional byte array, which
// follows it.
bool SerializerImplementation::push(const Object& value, bool withType)
{
    const uint8_t type = value.getType();
    if (type == TypeCode::NIL) {
        pushByte(TypeCode::NIL);
        return true;
    }
    const void* payload = value.getData();
    // An array whose first size is 0 has no storage and is still valid. A null payload with
    // elements expected would be dereferenced further down, so it is refused before a byte is
    // written.
    if (payload == nullptr && value.levelSize(0) != 0 && !unregisteredCustom(value, 0)) {
        return false;
    }
    if (value.getDimensions() == 0) {
        if (type == TypeCode::OBJECT) {
            // A single Object holds one value of its own.
            return push(*static_cast<const Object*>(payload), withType);
        }
        if (withType) {
            pushByte(type);
            if (type == TypeCode::CUSTOM) {
                pushByte(value.getCustomType());
            }
        }
        return writeSingle(type, value.getCustomType(), payload);
    }
    // Byte arrays have a form of their own with a 32-bit count, so they may exceed the 16-bit
    // limit of other arrays. The bytes 7, 8, 9 go out as 'x', 00 00 00 03, 07 08 09.
    if (value.getDimensions() == 1 && type == TypeCode::BYTE) {
        if (withType) {
            pushByte('x');
        }
        writeNumber(static_cast<int32_t>(value.getElementCount()));
        pushBytes(static_cast<const uint8_t*>(payload), static_cast<size_t>(value.getElementCount()));
        return true;
    }
    if (type == TypeCode::OBJECT && value.getDimensions() > 1) {
        // The reading side expects a kind before every element, which this form leaves out.
        return false;
    }
    // The int array [1, 2] becomes 'y', 00 02, 'i', 00 00 00 01, 00 00 00 02. An object array
    // starts with its own kind instead and has no common element kind after the count, since each
    // element brings one.
    pushByte(type == TypeCode::OBJECT ? TypeCode::OBJECT : 'y');
    return writeArray(value, payload, 0);
}

// Writes one level of the payload tree and calls itself for the levels below. The caller has
// already written the marker for this level. A 2 by 2 int array gives 'y', 00 02, 'y', then for
// each row 00 02, 'i' and its two ints: the inner 'y' appears once, the element kind in each row.
bool SerializerImplementation::writeArray(const Object& value, const void* payload, unsigned level)
{
    const int count = value.levelSize(level);
    if (!writeCount(static_cast<unsigned>(count))) {
        return false;
    }
    if (level + 1 < value.getDimensions()) {
        pushByte('y');
        // Above the last level the payload is an array of pointers, one to each sub-array; only
        // the last level holds elements.
        const auto* subArrays = static_cast<const void* const*>(payload);
        for (int i = 0; i < count; ++i) {
            const void* subArray = subArrays[i];
            if (subArray == nullptr && value.levelSize(level + 1) != 0 && !unregisteredCustom(value, level + 1)) {
                return false;
            }
            if (!writeArray(value, subArray, level + 1)) {
                return false;
            }
        }
        return true;
    }
    const uint8_t type = value.getType();
    if (type == TypeCode::OBJECT) {
        for (int i = 0; i < count; ++i) {
            if (!push(static_cast<const Object*>(payload)[i], true)) {
                return false;
            }
        }
        return true;
    }
    pushByte(type);
    if (type == TypeCode::CUSTOM) {
        pushByte(value.getCustomType());
    }
    // An empty leaf must stop here: writeElements reads the first dictionary for its header
    // without checking the count.
    return count == 0 || writeElements(type, value.getCustomType(), payload, count);
}

// Writes the elements without their kind, which the caller has put out once for all of them.
// `count` must be at least 1 for dictionaries.
bool SerializerImplementation::writeElements(uint8_t type, uint8_t customType, const void* leaf, int count)
{
    const size_t width = widthOf(type);
    if (type == TypeCode::BYTE) {
        // Single bytes have no byte order, so they are copied in one block; wider numbers go one
        // by one through writeNumber to be reversed where needed.
        pushBytes(static_cast<const uint8_t*>(leaf), static_cast<size_t>(count));
        return true;
    }
    if (width > 0) {
        for (int i = 0; i < count; ++i) {
            writeSingle(type, customType, static_cast<const uint8_t*>(leaf) + i * width);
        }
        return true;
    }
    if (type == TypeCode::DICTIONARY) {
        // One header serves every dictionary of the array.
        const auto* dictionaries = static_cast<const DictionaryBase*>(leaf);
        writeDictionaryHeader(dictionaries[0]);
        for (int i = 0; i < count; ++i) {
            if (!writeDictionaryBody(dictionaries[i])) {
                return false;
            }
        }
        return true;
    }
    for (int i = 0; i < count; ++i) {
        const void* element = nullptr;
        switch (type) {
        case TypeCode::STRING: element = static_cast<const JString*>(leaf) + i; break;
        case TypeCode::HASHTABLE: element = static_cast<const Hashtable*>(leaf) + i; break;
        case TypeCode::CUSTOM: {
            const CustomTypeHandler* handler = CustomTypeHandler::find(customType);
            // The handler finds the element, because indexing a CustomTypeBase pointer would step
            // by the size of the base class and not of the real instances. A null element ends as
            // an empty payload in writeCustom.
            element = handler != nullptr && leaf != nullptr ? handler->at(static_cast<const CustomTypeBase*>(leaf), i) : nullptr;
            break;
        }
        default: return false;
        }
        if (!writeSingle(type, customType, element)) {
            return false;
        }
    }
    return true;
}

// Writes one payload without a kind byte; `data` must point to a value of exactly `type`. Null and
// Object are not handled here, as push and writeArray deal with them before.
bool SerializerImplementation::writeSingle(uint8_t type, uint8_t customType, const void* data)
{
    switch (type) {
    case TypeCode::BYTE: pushByte(*static_cast<const uint8_t*>(data)); return true;
    case TypeCode::BOOLEAN: pushByte(*static_cast<const bool*>(data) ? 1 : 0); return true;
    case TypeCode::SHORT: writeNumber(*static_cast<const int16_t*>(data)); return true;
    case TypeCode::INTEGER: writeNumber(*static_cast<const int32_t*>(data)); return true;
    case TypeCode::LONG: writeNumber(*static_cast<const int64_t*>(data)); return true;
    // Floating-point values travel as their bit pattern, so 1.0f goes out as 3F 80 00 00.
    case TypeCode::FLOAT: writeNumber(std::bit_cast<uint32_t>(*static_cast<const float*>(data))); return true;
    case TypeCode::DOUBLE: writeNumber(std::bit_cast<uint64_t>(*static_cast<const double*>(data))); return true;
    case TypeCode::STRING: return writeString(*static_cast<const JString*>(data));
    case TypeCode::HASHTABLE: return writeHashtable(*static_cast<const Hashtable*>(data));
    case TypeCode::DICTIONARY: return writeDictionary(*static_cast<const DictionaryBase*>(data));
    case TypeCode::CUSTOM: return writeCustom(customType, data);
    default: return false;
    }
}

bool SerializerImplementation::writeCount(unsigned count)
{
    // The comparison is unsigned, so a negative int cast by a caller turns into a huge count and
    // is refused too.
    if (count > kMaxCount) {
        return false;
    }
    writeNumber(static_cast<int16_t>(count));
    return true;
}

bool SerializerImplementation::writeString(const JString& text)
{
    // The count is in encoded bytes, not characters: "é" goes out as 00 02 C3 A9, and 20000 of
    // them are refused because they take 40000 bytes.
    const UTF8String bytes(text);
    if (!writeCount(bytes.size())) {
        return false;
    }
    pushBytes(reinterpret_cast<const uint8_t*>(bytes.cstr()), bytes.size());
    return true;
}

bool SerializerImplementation::writeHashtable(const Hashtable& table)
{
    if (!writeCount(table.getSize())) {
        return false;
    }
    // Keys and values may differ in kind from entry to entry, so both carry their own; an empty
    // table is just 00 00.
    for (unsigned i = 0; i < table.getSize(); ++i) {
        if (!push(table.getKeys()[i], true) || !push(table.getValueAt(i), true)) {
            return false;
        }
    }
    return true;
}

bool SerializerImplementation::writeDictionary(const DictionaryBase& dictionary)
{
    writeDictionaryHeader(dictionary);
    return writeDictionaryBody(dictionary);
}

// States the kinds that the body then leaves out; 0 means that each entry carries its own. Int
// keys with one-dimensional JString array values give 'i', 'y', 's'. Int keys with dictionaries of
// byte to JString as values give 'i', 'D', 'b', 's', the last two taken from the first value.
void SerializerImplementation::writeDictionaryHeader(const DictionaryBase& dictionary)
{
    const uint8_t* keyTypes = dictionary.getKeyTypes();
    const uint8_t* valueTypes = dictionary.getValueTypes();
    const unsigned* valueDimensions = dictionary.getValueDimensions();
    if (keyTypes == nullptr || valueTypes == nullptr || valueDimensions == nullptr) {
        // Declared kinds unknown: any key, any value.
        pushByte(0);
        pushByte(0);
        return;
    }
    const uint8_t keyType = keyTypes[0];
    const uint8_t valueType = valueTypes[0];
    pushByte(keyType == TypeCode::OBJECT ? 0 : keyType);
    if (valueType != TypeCode::OBJECT) {
        for (unsigned d = 0; d < valueDimensions[0]; ++d) {
            pushByte('y');
        }
        pushByte(valueType);
    } else {
        pushByte(valueDimensions[0] > 0 ? TypeCode::OBJECT : 0);
    }
    if (valueType != TypeCode::DICTIONARY) {
        return;
    }
    // The next level describes the dictionary values; each of them carries the same header
    // again, so the first one gives it (an empty dictionary declares any key and value).
    const Hashtable& entries = dictionary.getHashtable();
    const Object* first = entries.getSize() > 0 ? &entries.getValueAt(0) : nullptr;
    if (first != nullptr && first->getType() == TypeCode::DICTIONARY && first->getDimensions() == 0 && first->getData() != nullptr) {
        writeDictionaryHeader(*static_cast<const DictionaryBase*>(first->getData()));
    } else {
        pushByte(0);
        pushByte(0);
    }
}

// Must make the same choice of typed or untyped slots as writeDictionaryHeader. Unknown
// declarations are therefore treated as Object here, matching the two zeros there, and every key
// and value is written with its kind.
bool SerializerImplementation::writeDictionaryBody(const DictionaryBase& dictionary)
{
    const Hashtable& entries = dictionary.getHashtable();
    if (!writeCount(entries.getSize())) {
        return false;
    }
    const uint8_t* keyTypes = dictionary.getKeyTypes();
    const uint8_t* valueTypes = dictionary.getValueTypes();
    const unsigned* valueDimensions = dictionary.getValueDimensions();
    const bool known = keyTypes != nullptr && valueTypes != nullptr && valueDimensions != nullptr;
    const uint8_t keyType = known ? keyTypes[0] : TypeCode::OBJECT;
    const uint8_t valueType = known ? valueTypes[0] : TypeCode::OBJECT;
    const unsigned dimensions = known ? valueDimensions[0] : 0;
    // A declared slot carries no kind, so only a value of exactly that kind can go into it.
    const auto fits = [](const Object& value, uint8_t declared, unsigned declaredDimensions) {
        return value.getType() == declared && value.getDimensions() == declaredDimensions;
    };
    for (unsigned i = 0; i < entries.getSize(); ++i) {
        const Object& key = entries.getKeys()[i];
        const Object& value = entries.getValueAt(i);
        const bool keyTyped = keyType == TypeCode::OBJECT;
        // Without this check an int key under a declared short would put out four bytes where the
        // header promises two, and everything after it would be misread.
        if (!keyTyped && !fits(key, keyType, 0)) {
            return false;
        }
        if (!push(key, keyTyped)) {
            return false;
        }
        // Array values always carry their marker, byte arrays included, as the reader expects.
        const bool valueTyped = valueType == TypeCode::OBJECT || dimensions > 0;
        if (valueType != TypeCode::OBJECT && !fits(value, valueType, dimensions)) {
            return false;
        }
        if (!push(value, valueTyped)) {
            return false;
        }
    }
    return true;
}

bool SerializerImplementation::writeCustom(uint8_t customType, const void* instance)
{
    // Without a handler (or an instance, which a value can hold only while its kind is
    // registered) the value goes out as its kind and an empty payload.
    const auto* custom = CustomTypeBase::checkType(customType) != nullptr ? static_cast<const CustomTypeBase*>(instance) : nullptr;
    // serialize is called twice: with null it gives the length, later it fills the buffer. A
    // negative length counts as a failure.
    const short length = custom != nullptr ? custom->serialize(nullptr) : 0;
    if (length < 0) {
        return false;
    }
    writeNumber(length);
    // This return also covers the missing instance, whose length is 0, so `custom` is not null
    // below.
    if (length == 0) {
        return true;
    }
    // A counting run has no buffer to serialize into, so the announced length is added instead.
    if (counting_) {
        size_ += static_cast<size_t>(length);
        return true;
    }
    // Room must be made before data_ + size_ is formed, since growing moves the block. serialize
    // writes past size_ by itself, so size_ is advanced by hand afterwards.
    reserve(static_cast<size_t>(length));
    custom->serialize(data_ + size_);
    size_ += static_cast<size_t>(length);
    return true;
}

// Keys go out as bare bytes without a kind, so any key but a single byte is refused. One entry
// with key 1 and the int 5 gives 00 01, 01, 'i', 00 00 00 05.
bool SerializerImplementation::pushParameters(const DictionaryBase& parameters)
{
    const Hashtable& entries = parameters.getHashtable();
    if (!writeCount(entries.getSize())) {
        return false;
    }
    for (unsigned i = 0; i < entries.getSize(); ++i) {
        const Object& key = entries.getKeys()[i];
        if (key.getType() != TypeCode::BYTE || key.getDimensions() != 0) {
            return false;
        }
        pushByte(*static_cast<const uint8_t*>(key.getData()));
        if (!push(entries.getValueAt(i), true)) {
            return false;
        }
    }
    return true;
}

JString& SerializerImplementation::toString(JString& out, bool withTypes) const
{
    // The temporary Object has to copy the bytes: without makeCopy it would adopt data_ and free
    // it while this serializer still uses it.
    return Object(data_, TypeCode::BYTE, 0, static_cast<int>(size_), true).toString(out, withTypes);
}

}  // namespace Cloud::Common::Helpers
