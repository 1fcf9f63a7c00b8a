/*
 * Appends the tick count as a signed number, ignoring the types flag.
 */
#include "cloud/common/CloudTime.h"

#include "cloud/common/JString.h"

namespace Cloud::Common {

JString& CloudTime::toString(JString& out, bool) const
{
    return out += static_cast<int>(milliseconds_);
}

}  // namespace Cloud::Common
