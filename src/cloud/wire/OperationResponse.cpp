/*
 * Appends a response's readable form to the caller's string, behind whatever it already holds. The
 * return code is printed signed, and `withTypes` has an effect only together with
 * `withParameters`.
 */
#include "cloud/wire/OperationResponse.h"

namespace Cloud::Wire {

Common::JString& OperationResponse::toString(Common::JString& out, bool withDebugMessage, bool withParameters, bool withTypes) const
{
    out += u"OperationResponse - operationCode: ";
    out += static_cast<int>(operationCode_);
    out += u", returnCode: ";
    out += static_cast<int>(returnCode_);
    if (withDebugMessage && debugMessage_.length() > 0) {
        out += u" (";
        out += debugMessage_;
        out += u")";
    }
    if (withParameters) {
        out += u" ";
        parameters_.toString(out, withTypes);
    }
    return out;
}

}  // namespace Cloud::Wire
