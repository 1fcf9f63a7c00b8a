#pragma once

#include <cstdint>

#include "cloud/common/Dictionary.h"
#include "cloud/common/Hashtable.h"
#include "cloud/common/JVector.h"
#include "cloud/common/ValueObject.h"

namespace Cloud::Matchmaking {

// Building and reading the values of property tables and parameters. A value of another kind
// than the one asked for reads as the empty or zero value of that kind: the room service's
// answers are outside input, and a wrong kind must not be mistaken for a value.

Common::Object makeByteObject(uint8_t value);
Common::Object makeBoolObject(bool value);
// Arrays of the vector's elements (an empty vector gives an empty array).
Common::Object makeStringArray(const Common::JVector<Common::JString>& strings);
Common::Object makeByteArray(const Common::JVector<uint8_t>& bytes);
Common::Object makeIntArray(const int* numbers, int count);

// The entries whose key is a text.
Common::Hashtable onlyStringKeys(const Common::Hashtable& table);
// The entries whose value is not null.
Common::Hashtable withoutNullValues(const Common::Hashtable& table);
// Whether the key is one text (the application's own properties have text keys).
bool isStringKey(const Common::Object& key);

uint8_t readByte(const Common::Object* value);
bool readBool(const Common::Object* value);
int32_t readInt(const Common::Object* value);
Common::JString readString(const Common::Object* value);
Common::Hashtable readHashtable(const Common::Object* value);
Common::JVector<Common::JString> readStrings(const Common::Object* value);
Common::JVector<uint8_t> readBytes(const Common::Object* value);
Common::JVector<int> readInts(const Common::Object* value);
Common::JVector<bool> readBools(const Common::Object* value);
// The entries of a dictionary, whatever its declared kinds; none when the value is no dictionary.
const Common::Hashtable* readDictionary(const Common::Object* value);

}  // namespace Cloud::Matchmaking
