#pragma once

#include <cstdint>

#include "cloud/common/MemoryManagement.h"
#include "cloud/common/ToString.h"

namespace Cloud::Common {

class CustomTypeHandler;

// An instance of a kind that the application defines itself, carried as kind 'c' with its own
// code (0-255). Nothing in the game registers one; values that name a code without a handler are
// reported and act as empty.
class CustomTypeBase : public Base {
public:
    // Equality with another instance of the same code.
    virtual bool compare(const CustomTypeBase& other) const = 0;
    // The serialised form: writes it to `buffer` when given; returns its byte count.
    virtual short serialize(uint8_t* buffer) const = 0;
    // Rebuilds the instance from its serialised form; false when the bytes do not make one.
    virtual bool deserialize(const uint8_t* data, short length) = 0;

    // The handler registered for `code`; none is reported through the common logger.
    static const CustomTypeHandler* checkType(uint8_t code);
};

// What the client library needs to hold values of one custom code.
class CustomTypeHandler {
public:
    virtual ~CustomTypeHandler() = default;
    virtual size_t sizeOf() const = 0;
    // A counted array of `count` default instances.
    virtual CustomTypeBase* makeArray(int count) const = 0;
    virtual void destroyArray(CustomTypeBase* array) const = 0;
    virtual void copy(const CustomTypeBase& from, CustomTypeBase& to) const = 0;
    virtual CustomTypeBase* at(CustomTypeBase* array, int index) const = 0;
    const CustomTypeBase* at(const CustomTypeBase* array, int index) const { return at(const_cast<CustomTypeBase*>(array), index); }

    // The registry of the 256 codes. Handlers are registered before any value of their code
    // exists, and outlive those values.
    static void registerType(uint8_t code, const CustomTypeHandler* handler);
    static void unregisterType(uint8_t code);
    static const CustomTypeHandler* find(uint8_t code);
};

// The handler of a custom class T (default-constructible and copy-assignable).
template <typename T>
class CustomTypeHandlerFor : public CustomTypeHandler {
public:
    size_t sizeOf() const override { return sizeof(T); }
    CustomTypeBase* makeArray(int count) const override { return MemoryManagement::allocateArray<T>(static_cast<size_t>(count)); }
    void destroyArray(CustomTypeBase* array) const override { MemoryManagement::deallocateArray(static_cast<T*>(array)); }
    void copy(const CustomTypeBase& from, CustomTypeBase& to) const override { static_cast<T&>(to) = static_cast<const T&>(from); }
    CustomTypeBase* at(CustomTypeBase* array, int index) const override { return static_cast<T*>(array) + index; }
    using CustomTypeHandler::at;
};

}  // namespace Cloud::Common
