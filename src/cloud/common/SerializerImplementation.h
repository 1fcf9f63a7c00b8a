#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "cloud/common/ToString.h"

namespace Cloud::Common {

class DictionaryBase;
class Hashtable;
class Object;

namespace Helpers {

// Appends values in the room service's type-coded form: a one-byte kind, then the payload, every
// number big-endian. It refuses (push gives false) what the reading side could not give back as
// it was: a count above 32767, a value of another kind in a dictionary slot whose kind is
// declared (null included), an object array of more than one dimension, a kind outside the table.
// Bytes written before a refusal stay in the buffer; callers drop the whole message then.
class SerializerImplementation : public Base {
public:
    SerializerImplementation() = default;
    SerializerImplementation(const SerializerImplementation&) = delete;
    SerializerImplementation& operator=(const SerializerImplementation&) = delete;
    ~SerializerImplementation() override;

    bool push(const Object& value, bool withType);
    // The bytes push with the same flag appends (also when push would refuse after writing some).
    size_t sizeOf(const Object& value, bool withType) const;

    // A parameter table: the 16-bit count, then each entry as its byte key and a typed value.
    bool pushParameters(const DictionaryBase& parameters);
    void pushByte(uint8_t value) { write(&value, 1); }
    void pushShort(int16_t value);
    void pushBytes(const uint8_t* bytes, size_t count);

    // Makes room for `count` more bytes and one spare, when less is free growing the capacity to
    // twice what it was, or to what is needed when that is more (to 64 bytes at least).
    void reserve(size_t count)
    {
        if (!counting_ && capacity_ - size_ < count + 1) {
            grow(count);
        }
    }

    const uint8_t* getData() const { return data_; }
    size_t getSize() const { return size_; }
    // Hands the written bytes over, in a block of MemoryManagement's that the taker frees, and
    // starts empty again; none when nothing was ever written.
    uint8_t* takeData();

    // The written bytes as the text of a byte array.
    JString& toString(JString& out, bool withTypes = false) const override;
    using ToString::toString;

private:
    // Counts instead of writing; sizeOf runs the writer in this mode so the two cannot disagree.
    explicit SerializerImplementation(bool counting) : counting_(counting) {}

    // Inline, as every byte and number of a message comes through here.
    void write(const void* bytes, size_t count)
    {
        if (!counting_) {
            reserve(count);
            std::memcpy(data_ + size_, bytes, count);
        }
        size_ += count;
    }
    void grow(size_t count);
    template <typename T>
    void writeNumber(T value);

    bool writeSingle(uint8_t type, uint8_t customType, const void* data);
    bool writeArray(const Object& value, const void* payload, unsigned level);
    bool writeElements(uint8_t type, uint8_t customType, const void* leaf, int count);
    bool writeString(const JString& text);
    bool writeCount(unsigned count);
    bool writeHashtable(const Hashtable& table);
    bool writeDictionary(const DictionaryBase& dictionary);
    void writeDictionaryHeader(const DictionaryBase& dictionary);
    bool writeDictionaryBody(const DictionaryBase& dictionary);
    bool writeCustom(uint8_t customType, const void* instance);

    uint8_t* data_ = nullptr;
    size_t size_ = 0;
    size_t capacity_ = 0;
    bool counting_ = false;
};

}  // namespace Helpers

}  // namespace Cloud::Common
