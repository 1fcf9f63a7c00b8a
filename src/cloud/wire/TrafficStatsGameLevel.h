#pragma once

#include <cstdint>

#include "cloud/common/JString.h"
#include "cloud/common/ToString.h"

namespace Cloud::Wire {

// What the application's side of the peer did while traffic statistics are on: operations sent,
// responses and events received (in bytes), the longest callbacks, and the gaps between the calls
// that send and dispatch.
class TrafficStatsGameLevel : public Common::ToString {
public:
    // At the start of a send call (sendOutgoingCommands, sendAcksOnly) and of a dispatch call.
    void countSendCall(uint32_t now);
    void countDispatchCall(uint32_t now);
    void countOperation(int bytes);
    void countResult(int bytes, uint8_t operationCode, int callbackMilliseconds);
    void countEvent(int bytes, uint8_t eventCode, int callbackMilliseconds);
    // The maxima and the time stamps they are measured from; the counts stay.
    void resetMaximumCounters();

    int getOperationByteCount() const { return operationByteCount_; }
    int getOperationCount() const { return operationCount_; }
    int getResultByteCount() const { return resultByteCount_; }
    int getResultCount() const { return resultCount_; }
    int getEventByteCount() const { return eventByteCount_; }
    int getEventCount() const { return eventCount_; }
    int getLongestDeltaBetweenSending() const { return longestDeltaBetweenSending_; }
    int getLongestDeltaBetweenDispatching() const { return longestDeltaBetweenDispatching_; }
    int getSendOutgoingCommandsCalls() const { return sendOutgoingCommandsCalls_; }
    int getDispatchIncomingCommandsCalls() const { return dispatchIncomingCommandsCalls_; }

    Common::JString& toString(Common::JString& out, bool withTypes = false) const override;
    using ToString::toString;
    Common::JString toStringVitalStats() const;

private:
    static void countCall(uint32_t now, uint32_t& timeOfLastCall, int32_t& longestDelta, int32_t& calls);

    uint32_t timeOfLastDispatchCall_ = 0;
    uint32_t timeOfLastSendCall_ = 0;
    int32_t operationByteCount_ = 0;
    int32_t operationCount_ = 0;
    int32_t resultByteCount_ = 0;
    int32_t resultCount_ = 0;
    int32_t eventByteCount_ = 0;
    int32_t eventCount_ = 0;
    int32_t longestOpResponseCallback_ = 0;
    uint8_t longestOpResponseCallbackOpCode_ = 0;
    int32_t longestEventCallback_ = 0;
    uint8_t longestEventCallbackCode_ = 0;
    int32_t longestDeltaBetweenDispatching_ = 0;
    int32_t longestDeltaBetweenSending_ = 0;
    int32_t dispatchIncomingCommandsCalls_ = 0;
    int32_t sendOutgoingCommandsCalls_ = 0;
};

}  // namespace Cloud::Wire
