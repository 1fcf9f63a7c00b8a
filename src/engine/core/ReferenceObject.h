#pragma once

#include <cstdint>

namespace eng::core {

// Every object the core hands out is counted: it starts with one reference owned by the caller,
// AddRef adds one and Release drops one, and the object is destroyed when the count reaches 0.
// The core also counts its live objects process-wide (Engine_GetGlobalReferenceCount), so the
// library can be unloaded together with its last object.
class ReferenceObject {
public:
    virtual int32_t AddRef() = 0;
    virtual int32_t Release() = 0;
    virtual int32_t GetRef() const = 0;

protected:
    virtual ~ReferenceObject() = default;
};

}  // namespace eng::core
