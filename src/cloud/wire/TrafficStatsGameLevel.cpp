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

void TrafficStatsGameLevel::countResult(int bytes, uint8_t operationCode, int callbackMilliseconds)
{
    ++resultCount_;
    resultByteCount_ += bytes;
    if (callbackMilliseconds > longestOpResponseCallback_) {
        longestOpResponseCallback_ = callbackMilliseconds;
        longestOpResponseCallbackOpCode_ = operationCode;
    }
}

void TrafficStatsGameLevel::countEvent(int bytes, uint8_t eventCode, int callbackMilliseconds)
{
    ++eventCount_;
    eventByteCount_ += bytes;
    if (callbackMilliseconds > longestEventCallback_) {
        longestEventCallback_ = callbackMilliseconds;
        longestEventCallbackCode_ = eventCode;
    }
}

void TrafficStatsGameLevel::resetMaximumCounters()
{
    longestDeltaBetweenSending_ = longestDeltaBetweenDispatching_ = 0;
    longestEventCallback_ = longestOpResponseCallback_ = 0;
    longestEventCallbackCode_ = longestOpResponseCallbackOpCode_ = 0;
    timeOfLastDispatchCall_ = timeOfLastSendCall_ = 0;
}

Common::JString& TrafficStatsGameLevel::toString(Common::JString& out, bool) const
{
    out += u"OperationByteCount: ";
    out += operationByteCount_;
    out += u" ResultByteCount: ";
    out += resultByteCount_;
    out += u" EventByteCount: ";
    out += eventByteCount_;
    return out;
}

Common::JString TrafficStatsGameLevel::toStringVitalStats() const
{
    Common::JString text(u"Longest delta between Send: ");
    text += longestDeltaBetweenSending_;
    text += u"ms Dispatch: ";
    text += longestDeltaBetweenDispatching_;
    text += u"ms. Longest callback OnEv: ";
    text += static_cast<int>(longestEventCallbackCode_);
    text += u"=";
    text += longestEventCallback_;
    text += u"ms OnResp: ";
    text += static_cast<int>(longestOpResponseCallbackOpCode_);
    text += u"=";
    text += longestOpResponseCallback_;
    text += u"ms. Calls of Send: ";
    text += sendOutgoingCommandsCalls_;
    text += u" Dispatch: ";
    text += dispatchIncomingCommandsCalls_;
    text += u".";
    return text;
}

}  // namespace Cloud::Wire
