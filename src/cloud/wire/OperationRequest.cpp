/*
 * Appends a request's readable form to the caller's string, with the operation code in decimal;
 * `withTypes` matters only along with `withParameters`.
 */
#include "cloud/wire/OperationRequest.h"

namespace Cloud::Wire {

Common::JString& OperationRequest::toString(Common::JString& out, bool withParameters, bool withTypes) const
{
    out += u"OperationRequest - operationCode: ";
    out += static_cast<int>(operationCode_);
    if (withParameters) {
        out += u" ";
        parameters_.toString(out, withTypes);
    }
    return out;
}

}  // namespace Cloud::Wire
