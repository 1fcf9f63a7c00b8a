#pragma once

// Requests to the local room service, written as a code and its parameters.
#include <cstdint>
#include <initializer_list>
#include <utility>

#include "cloud/common/Object.h"
#include "cloud/wire/OperationRequest.h"

namespace bench {

inline Cloud::Wire::OperationRequest Request(uint8_t code,
                                             std::initializer_list<std::pair<uint8_t, Cloud::Common::Object>> entries = {})
{
    Cloud::Wire::Parameters parameters;
    for (const auto& [key, value] : entries) parameters.put(key, value);
    return Cloud::Wire::OperationRequest(code, parameters);
}

}  // namespace bench
