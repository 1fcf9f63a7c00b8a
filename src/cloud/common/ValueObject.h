#pragma once

#include <limits>
#include <utility>

#include "cloud/common/JVector.h"
#include "cloud/common/Logger.h"
#include "cloud/common/Object.h"

namespace Cloud::Common {

class Hashtable;
template <typename K, typename V>
class Dictionary;

// The kind a C++ type is held as; an array is given as a pointer to its elements.
template <typename T>
struct ValueTraits;

template <uint8_t Code>
struct SingleTraits {
    static constexpr uint8_t code = Code;
    static constexpr unsigned dimensions = 0;
    using Element = void;
};

template <uint8_t Code, typename ElementType>
struct ArrayTraits {
    static constexpr uint8_t code = Code;
    static constexpr unsigned dimensions = 1;
    using Element = ElementType;
};

template <> struct ValueTraits<unsigned char> : SingleTraits<TypeCode::BYTE> {};
template <> struct ValueTraits<int> : SingleTraits<TypeCode::INTEGER> {};
template <> struct ValueTraits<bool> : SingleTraits<TypeCode::BOOLEAN> {};
template <> struct ValueTraits<JString> : SingleTraits<TypeCode::STRING> {};
template <> struct ValueTraits<Hashtable> : SingleTraits<TypeCode::HASHTABLE> {};
template <> struct ValueTraits<Object> : SingleTraits<TypeCode::OBJECT> {};
template <typename K, typename V>
struct ValueTraits<Dictionary<K, V>> : SingleTraits<TypeCode::DICTIONARY> {};
template <> struct ValueTraits<unsigned char*> : ArrayTraits<TypeCode::BYTE, unsigned char> {};
template <> struct ValueTraits<const unsigned char*> : ArrayTraits<TypeCode::BYTE, unsigned char> {};
template <> struct ValueTraits<int*> : ArrayTraits<TypeCode::INTEGER, int> {};
template <> struct ValueTraits<const int*> : ArrayTraits<TypeCode::INTEGER, int> {};
template <> struct ValueTraits<bool*> : ArrayTraits<TypeCode::BOOLEAN, bool> {};
template <> struct ValueTraits<JString*> : ArrayTraits<TypeCode::STRING, JString> {};
template <> struct ValueTraits<const JString*> : ArrayTraits<TypeCode::STRING, JString> {};

// An Object whose kind is fixed by T. It adds no data: it only makes values of its kind, takes
// copies only of them, and reads its value back.
template <typename T>
class TypedObject : public Object {
    using Traits = ValueTraits<T>;

public:
    static constexpr uint8_t code = Traits::code;
    static constexpr unsigned dimensions = Traits::dimensions;
    // The most elements an array wrapper takes: its count is a 16-bit number on the wire.
    static constexpr int kMaxElements = std::numeric_limits<short>::max();

    TypedObject(const T& value)
        requires(dimensions == 0)
        : Object(&value, code, 0, true)
    {
    }

    // A copy of `count` elements; a larger count than kMaxElements is reported and gives null.
    TypedObject(T elements, int count)
        requires(dimensions == 1)
    {
        if (count > kMaxElements) {
            CLOUD_LOG(commonLogger(), DebugLevel::Error, u"array of %d elements refused: at most %d fit", count, kMaxElements);
            return;
        }
        const int sizes[] = {count};
        setData(elements, code, 0, 1, sizes, true);
    }

    // A copy of `other` when it has this kind and dimensions; null otherwise.
    TypedObject(const Object& other)
    {
        if (holds(other)) {
            Object::assign(other);
        }
    }

    // Takes `other`'s value, without a copy, when it has this kind and dimensions; null
    // otherwise. A parameter read by value (getParameterForCode) lands here.
    TypedObject(Object&& other) : Object(holds(other) ? std::move(other) : Object()) {}

    TypedObject(const TypedObject& other) = default;
    TypedObject& operator=(const TypedObject& other) = default;
    TypedObject& operator=(const Object& other)
    {
        assign(other);
        return *this;
    }

    // Takes a copy only of a value of this kind (whatever its dimensions); otherwise keeps its own.
    Object& assign(const Object& other) override
    {
        return other.getType() == code ? Object::assign(other) : *this;
    }

    // The value, or a default one when this does not hold a value of its kind.
    T getDataCopy() const
        requires(dimensions == 0)
    {
        const T* value = getDataAddress();
        return value != nullptr ? *value : T();
    }

    // The elements, or none when this does not hold an array of its kind.
    JVector<typename Traits::Element> getDataCopy() const
        requires(dimensions == 1)
    {
        T elements = getDataAddress();
        const int count = elements != nullptr ? getElementCount() : 0;
        return JVector<typename Traits::Element>(elements, static_cast<unsigned>(count), static_cast<unsigned>(count));
    }

    const T* getDataAddress() const
        requires(dimensions == 0)
    {
        return holds(*this) ? static_cast<const T*>(getData()) : nullptr;
    }

    // The first element, or none when this does not hold an array of its kind.
    T getDataAddress() const
        requires(dimensions == 1)
    {
        return holds(*this) ? static_cast<T>(const_cast<void*>(getData())) : nullptr;
    }

private:
    static bool holds(const Object& value) { return value.getType() == code && value.getDimensions() == dimensions; }
};

template <typename T>
class ValueObject : public TypedObject<T> {
public:
    using TypedObject<T>::TypedObject;
    using TypedObject<T>::operator=;
};

template <typename T>
class KeyObject : public TypedObject<T> {
public:
    using TypedObject<T>::TypedObject;
    using TypedObject<T>::operator=;
};

}  // namespace Cloud::Common
