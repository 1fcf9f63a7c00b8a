#pragma once

#include <cstdint>

#include "cloud/wire/Parameters.h"

namespace Cloud::Wire {

// The room service's answer to an operation: the code answered, its return code (0 for success),
// the service's message (empty when it sent none) and the result parameters.
class OperationResponse : public Common::Base {
public:
    OperationResponse(uint8_t operationCode, int16_t returnCode) : operationCode_(operationCode), returnCode_(returnCode) {}

    uint8_t getOperationCode() const { return operationCode_; }
    int16_t getReturnCode() const { return returnCode_; }
    const Common::JString& getDebugMessage() const { return debugMessage_; }
    void setDebugMessage(const Common::JString& message) { debugMessage_ = message; }
    const Parameters& getParameters() const { return parameters_; }
    Parameters& getParameters() { return parameters_; }

    // A copy of the parameter, or null when there is none.
    Common::Object getParameterForCode(uint8_t code) const { return parameterOrNull(parameters_, code); }

    // "OperationResponse - operationCode: 226, returnCode: -1", then " (message)" when asked and
    // not empty, then the parameters when asked.
    Common::JString& toString(Common::JString& out, bool withDebugMessage, bool withParameters, bool withTypes) const;
    Common::JString& toString(Common::JString& out, bool withTypes = false) const override
    {
        return toString(out, false, false, withTypes);
    }
    using ToString::toString;

private:
    uint8_t operationCode_;
    int16_t returnCode_;
    Common::JString debugMessage_;
    Parameters parameters_;
};

}  // namespace Cloud::Wire
