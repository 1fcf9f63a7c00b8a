/*
 * Updates the game-level statistics through two shared helpers. Send and dispatch calls pass their
 * own stamp, maximum and call count to countCall; responses and events pass their own record to
 * countReceived. Resetting the maxima also clears the stamps, which restarts the gap measurement.
 */
#include "cloud/wire/TrafficStatsGameLevelCounter.h"

namespace Cloud::Wire::Internal {

void TrafficStatsGameLevelCounter::countCall(uint32_t now, uint32_t& timeOfLastCall, int32_t& longestDelta, int32_t& calls)
{
    // Unsigned subtraction keeps the gap right when the tick wraps: from 0xFFFFFFF0 to 0x10 is 32.
    // With no earlier call the stamp is 0 and the difference means nothing, so the test below
    // ignores it.
    const auto delta = static_cast<int32_t>(now - timeOfLastCall);
    if (timeOfLastCall != 0 && delta > longestDelta) {
        longestDelta = delta;
    }
    ++calls;
    timeOfLastCall = now;
}

void TrafficStatsGameLevelCounter::countSendCall(uint32_t now)
{
    countCall(now, timeOfLastSendCall_, longestDeltaBetweenSending_, sendOutgoingCommandsCalls_);
}

void TrafficStatsGameLevelCounter::countDispatchCall(uint32_t now)
{
    countCall(now, timeOfLastDispatchCall_, longestDeltaBetweenDispatching_, dispatchIncomingCommandsCalls_);
}

void TrafficStatsGameLevelCounter::countOperation(int bytes)
{
    ++operationCount_;
    operationByteCount_ += bytes;
}

void TrafficStatsGameLevelCounter::countReceived(Received& received, int bytes, uint8_t code, int callbackMilliseconds)
{
    ++received.count;
    received.byteCount += bytes;
    // Strictly greater, so the first of equally long callbacks keeps its code, and callbacks of 0
    // ms leave the code at 0.
    if (callbackMilliseconds > received.longestCallback) {
        received.longestCallback = callbackMilliseconds;
        received.longestCallbackCode = code;
    }
}

void TrafficStatsGameLevelCounter::countResult(int bytes, uint8_t operationCode, int callbackMilliseconds)
{
    countReceived(results_, bytes, operationCode, callbackMilliseconds);
}

void TrafficStatsGameLevelCounter::countEvent(int bytes, uint8_t eventCode, int callbackMilliseconds)
{
    countReceived(events_, bytes, eventCode, callbackMilliseconds);
}

void TrafficStatsGameLevelCounter::resetMaximumCounters()
{
    longestDeltaBetweenSending_ = longestDeltaBetweenDispatching_ = 0;
    events_.longestCallback = results_.longestCallback = 0;
    events_.longestCallbackCode = results_.longestCallbackCode = 0;
    // With zero stamps the next call counts as a first one, so the gap that spans the reset does
    // not become a new maximum.
    timeOfLastDispatchCall_ = timeOfLastSendCall_ = 0;
}

}  // namespace Cloud::Wire::Internal
