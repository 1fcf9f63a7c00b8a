#pragma once

#include <cstdint>

#include "cloud/common/JString.h"
#include "cloud/common/ToString.h"

namespace Cloud::Wire {

// What the application's side of the peer did while traffic statistics are on: operations sent,
// responses and events received (in bytes), the longest callbacks, and the gaps between the calls
// that send and dispatch. The application reads them; the peer counts through
// Internal::TrafficStatsGameLevelCounter.
class TrafficStatsGameLevel : public Common::ToString {
public:
    // Start ticks of the previous dispatch and send calls; 0 before the first.
    uint32_t getTimeOfLastDispatchCall() const { return timeOfLastDispatchCall_; }
    uint32_t getTimeOfLastSendCall() const { return timeOfLastSendCall_; }
    int getOperationByteCount() const { return operationByteCount_; }
    int getOperationCount() const { return operationCount_; }
    int getResultByteCount() const { return results_.byteCount; }
    int getResultCount() const { return results_.count; }
    int getEventByteCount() const { return events_.byteCount; }
    int getEventCount() const { return events_.count; }
    // The longest listener calls in milliseconds, with the operation or event code they handled.
    int getLongestOpResponseCallback() const { return results_.longestCallback; }
    uint8_t getLongestOpResponseCallbackOpCode() const { return results_.longestCallbackCode; }
    int getLongestEventCallback() const { return events_.longestCallback; }
    uint8_t getLongestEventCallbackCode() const { return events_.longestCallbackCode; }
    int getLongestDeltaBetweenSending() const { return longestDeltaBetweenSending_; }
    int getLongestDeltaBetweenDispatching() const { return longestDeltaBetweenDispatching_; }
    int getSendOutgoingCommandsCalls() const { return sendOutgoingCommandsCalls_; }
    int getDispatchIncomingCommandsCalls() const { return dispatchIncomingCommandsCalls_; }

    Common::JString& toString(Common::JString& out, bool withTypes = false) const override;
    using ToString::toString;
    virtual Common::JString toStringVitalStats() const;

protected:
    // Responses or events: how many, their bytes, and the longest listener call with its code.
    struct Received {
        int32_t byteCount = 0;
        int32_t count = 0;
        int32_t longestCallback = 0;
        uint8_t longestCallbackCode = 0;
    };

    uint32_t timeOfLastDispatchCall_ = 0;
    uint32_t timeOfLastSendCall_ = 0;
    int32_t operationByteCount_ = 0;
    int32_t operationCount_ = 0;
    Received results_;
    Received events_;
    int32_t longestDeltaBetweenDispatching_ = 0;
    int32_t longestDeltaBetweenSending_ = 0;
    int32_t dispatchIncomingCommandsCalls_ = 0;
    int32_t sendOutgoingCommandsCalls_ = 0;
};

}  // namespace Cloud::Wire
