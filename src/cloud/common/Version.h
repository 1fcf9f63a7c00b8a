#pragma once

#include "cloud/common/JString.h"

namespace Cloud::Common {

// The client library's version as the init request names it: 4.1.6.0.
const JString& clientVersion();

// The serialisation protocol the init request names: GpBinaryV16.
const JString& serializationProtocol();

}  // namespace Cloud::Common
