#pragma once

#include "cloud/common/Dictionary.h"

namespace Cloud::Wire {

// The parameters of requests, responses and events: one-byte codes to values of any kind, in the
// order they were first put.
using Parameters = Common::Dictionary<unsigned char, Common::Object>;

// A copy of the parameter, or null when there is none.
inline Common::Object parameterOrNull(const Parameters& parameters, unsigned char code)
{
    const Common::Object* value = parameters.getValue(code);
    return value != nullptr ? *value : Common::Object();
}

}  // namespace Cloud::Wire
