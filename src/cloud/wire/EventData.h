#pragma once

#include <cstdint>

#include "cloud/wire/Parameters.h"

namespace Cloud::Wire {

// Something the room service tells the client unasked: the event's code and its parameters.
class EventData : public Common::Base {
public:
    EventData(uint8_t code, const Parameters& parameters) : code_(code), parameters_(parameters) {}
    // Without parameters yet: a reader fills them in place.
    explicit EventData(uint8_t code) : code_(code) {}

    uint8_t getCode() const { return code_; }
    const Parameters& getParameters() const { return parameters_; }
    Parameters& getParameters() { return parameters_; }

    // A copy of the parameter, or null when there is none.
    Common::Object getParameterForCode(uint8_t code) const { return parameterOrNull(parameters_, code); }

    // "EventData - code: 0", then the parameters when asked.
    Common::JString& toString(Common::JString& out, bool withParameters, bool withTypes) const;
    Common::JString& toString(Common::JString& out, bool withTypes = false) const override { return toString(out, false, withTypes); }
    using ToString::toString;

private:
    uint8_t code_;
    Parameters parameters_;
};

}  // namespace Cloud::Wire
