/*
 * Converts between plain C++ values and the typed objects held in property tables and request
 * parameters. The make functions wrap values, and the read functions go through two templates that
 * turn a null pointer into an empty or zero value, so a failed lookup can be passed straight in.
 * The two table filters return new tables and leave their argument unchanged.
 */
#include "cloud/matchmaking/Properties.h"

#include <vector>

namespace Cloud::Matchmaking {

using Common::Hashtable;
using Common::JString;
using Common::JVector;
using Common::Object;
using Common::ValueObject;

namespace {

template <typename T>
Object makeArray(const JVector<T>& elements)
{
    // ValueObject wants a pointer to consecutive elements and a count, so the elements are
    // gathered here first. The buffer ends with this function, so the object must hold its own
    // copy.
    std::vector<T> copy;
    copy.reserve(elements.getSize());
    for (unsigned i = 0; i < elements.getSize(); ++i) {
        copy.push_back(elements[i]);
    }
    return ValueObject<T*>(copy.data(), static_cast<int>(copy.size()));
}

template <typename T>
T readSingle(const Object* value)
{
    // A null pointer gives T(): 0, false, an empty text or an empty table. Callers that must tell
    // a missing value from a zero one have to test the pointer themselves.
    return value != nullptr ? ValueObject<T>(*value).getDataCopy() : T();
}

template <typename T>
JVector<T> readArray(const Object* value)
{
    return value != nullptr ? ValueObject<T*>(*value).getDataCopy() : JVector<T>();
}

}  // namespace

Object makeByteObject(uint8_t value)
{
    return ValueObject<unsigned char>(value);
}

Object makeBoolObject(bool value)
{
    return ValueObject<bool>(value);
}

Object makeStringArray(const JVector<JString>& strings)
{
    return makeArray(strings);
}

Object makeByteArray(const JVector<uint8_t>& bytes)
{
    return makeArray(bytes);
}

Object makeIntArray(const int* numbers, int count)
{
    return ValueObject<int*>(const_cast<int*>(numbers), count);
}

bool isStringKey(const Object& key)
{
    // The type alone isn't enough: an array of texts is told from a single text by its dimensions,
    // which must be 0.
    return key.getType() == Common::TypeCode::STRING && key.getDimensions() == 0;
}

Hashtable onlyStringKeys(const Hashtable& table)
{
    Hashtable result;
    result.ensureCapacity(table.getSize());
    for (unsigned i = 0; i < table.getSize(); ++i) {
        if (isStringKey(table.getKeys()[i])) {
            // The keys come from one table and so are already distinct, which lets each be added
            // as a new entry.
            result.putNew(Object(table.getKeys()[i]), Object(table.getValueAt(i)));
        }
    }
    return result;
}

Hashtable withoutNullValues(const Hashtable& table)
{
    Hashtable result;
    result.ensureCapacity(table.getSize());
    for (unsigned i = 0; i < table.getSize(); ++i) {
        // Just null is dropped; zero and empty values stay. {"a": null, "b": 0} becomes {"b": 0}.
        if (table.getValueAt(i).getType() != Common::TypeCode::NIL) {
            result.putNew(Object(table.getKeys()[i]), Object(table.getValueAt(i)));
        }
    }
    return result;
}

uint8_t readByte(const Object* value)
{
    return readSingle<unsigned char>(value);
}

bool readBool(const Object* value)
{
    return readSingle<bool>(value);
}

int32_t readInt(const Object* value)
{
    return readSingle<int>(value);
}

JString readString(const Object* value)
{
    return readSingle<JString>(value);
}

Hashtable readHashtable(const Object* value)
{
    return readSingle<Hashtable>(value);
}

JVector<JString> readStrings(const Object* value)
{
    return readArray<JString>(value);
}

JVector<uint8_t> readBytes(const Object* value)
{
    return readArray<unsigned char>(value);
}

JVector<int> readInts(const Object* value)
{
    return readArray<int>(value);
}

JVector<bool> readBools(const Object* value)
{
    return readArray<bool>(value);
}

const Hashtable* readDictionary(const Object* value)
{
    // These checks must come before the cast below, which is valid for a single dictionary and
    // nothing else.
    if (value == nullptr || value->getType() != Common::TypeCode::DICTIONARY || value->getDimensions() != 0) {
        return nullptr;
    }
    // The result points into the value's own data, so it must not be used after that object is
    // gone.
    return &static_cast<const Common::DictionaryBase*>(value->getData())->getHashtable();
}

}  // namespace Cloud::Matchmaking
