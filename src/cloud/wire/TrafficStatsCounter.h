#pragma once

#include <cstdint>

#include "cloud/wire/TrafficStats.h"

namespace Cloud::Wire::Internal {

// The traffic statistics of one direction as the peer keeps them: its transports and its core
// count here, the application reads the TrafficStats face.
class TrafficStatsCounter : public TrafficStats {
public:
    enum class CommandKind { Reliable, Unreliable, Fragment, Control };

    using TrafficStats::TrafficStats;

    void countCommand(CommandKind kind, int bytes);
    void countPacket(int commands);
    void setTimestampOfLastAck(uint32_t tick) { timestampOfLastAck_ = static_cast<int32_t>(tick); }
    void setTimestampOfLastReliableCommand(uint32_t tick) { timestampOfLastReliableCommand_ = static_cast<int32_t>(tick); }
};

}  // namespace Cloud::Wire::Internal
