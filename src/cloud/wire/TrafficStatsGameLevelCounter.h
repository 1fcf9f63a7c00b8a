#pragma once

#include <cstdint>

#include "cloud/wire/TrafficStatsGameLevel.h"

namespace Cloud::Wire::Internal {

// The game-level statistics as the peer keeps them: its core and transports count here, the
// application reads the TrafficStatsGameLevel face.
class TrafficStatsGameLevelCounter : public TrafficStatsGameLevel {
public:
    // At the start of a send call (sendOutgoingCommands, sendAcksOnly) and of a dispatch call.
    void countSendCall(uint32_t now);
    void countDispatchCall(uint32_t now);
    void countOperation(int bytes);
    void countResult(int bytes, uint8_t operationCode, int callbackMilliseconds);
    void countEvent(int bytes, uint8_t eventCode, int callbackMilliseconds);
    // The maxima and the time stamps they are measured from; the counts stay.
    void resetMaximumCounters();

private:
    static void countReceived(Received& received, int bytes, uint8_t code, int callbackMilliseconds);
    static void countCall(uint32_t now, uint32_t& timeOfLastCall, int32_t& longestDelta, int32_t& calls);
};

}  // namespace Cloud::Wire::Internal
