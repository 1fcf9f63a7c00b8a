#pragma once

#include <memory>

namespace RTS {

// Worlds and bodies carry a plain reference count; a handle releases one reference when it goes
// out of scope.
template <class T>
struct Releaser {
    void operator()(T* object) const { object->Release(); }
};

template <class T>
using Handle = std::unique_ptr<T, Releaser<T>>;

}  // namespace RTS
