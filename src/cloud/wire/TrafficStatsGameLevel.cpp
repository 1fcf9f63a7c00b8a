/*
 * Renders the game-level counters as text in two forms: one appends the byte totals to the
 * caller's string, the other builds a new string of the longest gaps, the longest callbacks and
 * the call counts. Both only read the fields.
 */
#include "cloud/wire/TrafficStatsGameLevel.h"

namespace Cloud::Wire {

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
    // Appended as an int, so event code 200 with a longest callback of 35 ms reads "200=35ms".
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
