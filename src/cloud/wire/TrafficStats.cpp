#include "cloud/wire/TrafficStats.h"

namespace Cloud::Wire {

void TrafficStats::countCommand(CommandKind kind, int bytes)
{
    switch (kind) {
    case CommandKind::Reliable:
        ++reliableCommandCount_;
        reliableCommandBytes_ += bytes;
        break;
    case CommandKind::Unreliable:
        ++unreliableCommandCount_;
        unreliableCommandBytes_ += bytes;
        break;
    case CommandKind::Fragment:
        ++fragmentCommandCount_;
        fragmentCommandBytes_ += bytes;
        break;
    case CommandKind::Control:
        ++controlCommandCount_;
        controlCommandBytes_ += bytes;
        break;
    }
}

void TrafficStats::countPacket(int commands)
{
    ++totalPacketCount_;
    totalCommandsInPackets_ += commands;
}

int TrafficStats::getTotalCommandBytes() const
{
    return reliableCommandBytes_ + unreliableCommandBytes_ + fragmentCommandBytes_ + controlCommandBytes_;
}

Common::JString& TrafficStats::toString(Common::JString& out, bool) const
{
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
