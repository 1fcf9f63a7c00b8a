/*
 * Sums the command bytes of the four kinds and writes the totals as text.
 */
#include "cloud/wire/TrafficStats.h"

namespace Cloud::Wire {

int TrafficStats::getTotalCommandBytes() const
{
    return reliableCommandBytes_ + unreliableCommandBytes_ + fragmentCommandBytes_ + controlCommandBytes_;
}

Common::JString& TrafficStats::toString(Common::JString& out, bool) const
{
    // Appends to what the string already holds; packet bytes are command bytes plus the header
    // bytes of each packet.
    out += u"TotalPacketBytes: ";
    out += getTotalPacketBytes();
    out += u" TotalCommandBytes: ";
    out += getTotalCommandBytes();
    out += u" TotalPacketCount: ";
    out += totalPacketCount_;
    out += u" TotalCommandsInPackets: ";
    out += totalCommandsInPackets_;
    return out;
}

}  // namespace Cloud::Wire
