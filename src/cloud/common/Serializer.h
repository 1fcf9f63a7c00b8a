#pragma once

#include "cloud/common/SerializerImplementation.h"

namespace Cloud::Common {

// Writes whole values with their kinds, making room for each before it is written, so a body of
// n bytes is reallocated O(log n) times.
class Serializer : public Base {
public:
    // False when the value cannot be written (see SerializerImplementation).
    bool push(const Object& value);

    const uint8_t* getData() const { return implementation_.getData(); }
    size_t getSize() const { return implementation_.getSize(); }

    JString& toString(JString& out, bool withTypes = false) const override { return implementation_.toString(out, withTypes); }
    using ToString::toString;

private:
    Helpers::SerializerImplementation implementation_;
};

}  // namespace Cloud::Common
