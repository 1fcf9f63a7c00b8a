#pragma once

#include <cstdint>

#include "cloud/wire/Parameters.h"

namespace Cloud::Wire {

// An operation the client asks of the room service: its code and its parameters.
class OperationRequest : public Common::Base {
public:
    OperationRequest(uint8_t operationCode, const Parameters& parameters) : operationCode_(operationCode), parameters_(parameters) {}

    uint8_t getOperationCode() const { return operationCode_; }
    const Parameters& getParameters() const { return parameters_; }

    // "OperationRequest - operationCode: 226", then the parameters when asked.
    Common::JString& toString(Common::JString& out, bool withParameters, bool withTypes) const;
    Common::JString& toString(Common::JString& out, bool withTypes = false) const override { return toString(out, false, withTypes); }
    using ToString::toString;

private:
    uint8_t operationCode_;
    Parameters parameters_;
};

}  // namespace Cloud::Wire
