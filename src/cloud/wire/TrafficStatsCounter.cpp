/*
 * Tallies one direction's traffic: a command adds one to the count of its kind and its size to
 * that kind's bytes, while packets go to separate totals.
 */
#include "cloud/wire/TrafficStatsCounter.h"

namespace Cloud::Wire::Internal {

void TrafficStatsCounter::countCommand(CommandKind kind, int bytes)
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

// The two totals are independent of the per-kind counts: packets of 3 and 5 commands leave 2
// packets and 8 commands here.
void TrafficStatsCounter::countPacket(int commands)
{
    ++totalPacketCount_;
    totalCommandsInPackets_ += commands;
}

}  // namespace Cloud::Wire::Internal
