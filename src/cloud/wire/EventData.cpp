/*
 * Appends an event's text to what the caller's string already holds; withTypes matters only when
 * parameters are requested.
 */
#include "cloud/wire/EventData.h"

namespace Cloud::Wire {

Common::JString& EventData::toString(Common::JString& out, bool withParameters, bool withTypes) const
{
    out += u"EventData - code: ";
    out += static_cast<int>(code_);
    if (withParameters) {
        out += u" ";
        parameters_.toString(out, withTypes);
    }
    return out;
}

}  // namespace Cloud::Wire
