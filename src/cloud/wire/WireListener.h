#pragma once

#include "cloud/common/BaseListener.h"

namespace Cloud::Wire {

class EventData;
class OperationResponse;

// What the peer reports to the application: answers to its operations, changes of the
// connection's status, the service's events and region ping times; and, as every listener, the
// peer's log lines.
class WireListener : public Common::BaseListener {
public:
    virtual void onOperationResponse(const OperationResponse& response) = 0;
    virtual void onStatusChanged(int statusCode) = 0;
    virtual void onEvent(const EventData& event) = 0;
    virtual void onPingResponse(const Common::JString& address, unsigned milliseconds) = 0;
};

}  // namespace Cloud::Wire
