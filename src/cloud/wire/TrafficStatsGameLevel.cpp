#include "cloud/wire/TrafficStatsGameLevel.h"

namespace Cloud::Wire {

void TrafficStatsGameLevel::countCall(uint32_t now, uint32_t& timeOfLastCall, int32_t& longestDelta, int32_t& calls)
{
    const auto delta = static_cast<int32_t>(now - timeOfLastCall);
    if (timeOfLastCall != 0 && delta > longestDelta) {
        longestDelta = delta;
    }
    ++calls;
    timeOfLastCall = now;
}

void TrafficStatsGameLevel::countSendCall(uint32_t now)
{
    countCall(now, timeOfLastSendCall_, longestDeltaBetweenSending_, sendOutgoingCommandsCalls_);
}

void TrafficStatsGameLevel::countDispatchCall(uint32_t now)
{
    countCall(now, timeOfLastDispatchCall_, longestDeltaBetweenDispatching_, dispatchIncomingCommandsCalls_);
}

void TrafficStatsGameLevel::countOperation(int bytes)
{
    ++operationCount_;
    operationByteCount_ += bytes;
}

void TrafficStatsGameLevel::countReceived(Received& received, int bytes, uint8_t code, int callbackMilliseconds)
{
    ++received.count;
    received.byteCount += bytes;
    if (callbackMilliseconds > received.longestCallback) {
        received.longestCallback = callbackMilliseconds;
        received.longestCallbackCode = code;
    }
}

void TrafficStatsGameLevel::countResult(int bytes, uint8_t operationCode, int callbackMilliseconds)
{
    countReceived(results_, bytes, operationCode, callbackMilliseconds);
}

void TrafficStatsGameLevel::countEvent(int bytes, uint8_t eventCode, int callbackMilliseconds)
{
    countReceived(events_, bytes, eventCode, callbackMilliseconds);
}

void TrafficStatsGameLevel::resetMaximumCounters()
{
    longestDeltaBetweenSending_ = longestDeltaBetweenDispatching_ = 0;
    events_.longestCallback = results_.longestCallback = 0;
    events_.longestCallbackCode = results_.longestCallbackCode = 0;
    timeOfLastDispatchCall_ = timeOfLastSendCall_ = 0;
}

Common::JString& TrafficStatsGameLevel::toString(Common::JString& out, bool) const
{
    out += u"OperationByteCount: ";
    out += operationByteCount_;
    out += u" ResultByteCount: ";
    out += results_.byteCount;
    out += u" EventByteCount: ";
    out += events_.byteCount;
    return out;
}

Common::JString TrafficStatsGameLevel::toStringVitalStats() const
{
    Common::JString text(u"Longest delta between Send: ");
    text += longestDeltaBetweenSending_;
    text += u"ms Dispatch: ";
    text += longestDeltaBetweenDispatching_;
    text += u"ms. Longest callback OnEv: ";
    text += static_cast<int>(events_.longestCallbackCode);
    text += u"=";
    text += events_.longestCallback;
    text += u"ms OnResp: ";
    text += static_cast<int>(results_.longestCallbackCode);
    text += u"=";
    text += results_.longestCallback;
    text += u"ms. Calls of Send: ";
    text += sendOutgoingCommandsCalls_;
    text += u" Dispatch: ";
    text += dispatchIncomingCommandsCalls_;
    text += u".";
    return text;
}

}  // namespace Cloud::Wire
