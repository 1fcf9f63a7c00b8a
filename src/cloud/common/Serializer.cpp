/*
 * Measures a value by a counting run, reserves that room once, then writes.
 */
#include "cloud/common/Serializer.h"

namespace Cloud::Common {

bool Serializer::push(const Object& value)
{
    implementation_.reserve(implementation_.sizeOf(value, true));
    return implementation_.push(value, true);
}

}  // namespace Cloud::Common
