#pragma once

#include <cstdint>

#include "cloud/common/JString.h"
#include "cloud/common/ToString.h"

namespace Cloud::Wire {

// Counts of one direction of the peer's traffic, in transport packets and commands, kept while
// traffic statistics are on (for diagnostics only). The application reads them; the peer counts
// through Internal::TrafficStatsCounter.
class TrafficStats : public Common::ToString {
public:
    // The transport's header bytes per packet: 12 for reliable UDP, 0 for TCP.
    explicit TrafficStats(int packageHeaderSize) : packageHeaderSize_(packageHeaderSize) {}

    int getPackageHeaderSize() const { return packageHeaderSize_; }
    int getReliableCommandCount() const { return reliableCommandCount_; }
    int getUnreliableCommandCount() const { return unreliableCommandCount_; }
    int getFragmentCommandCount() const { return fragmentCommandCount_; }
    int getControlCommandCount() const { return controlCommandCount_; }
    int getTotalPacketCount() const { return totalPacketCount_; }
    int getTotalCommandsInPackets() const { return totalCommandsInPackets_; }
    int getTotalCommandBytes() const;
    int getTotalPacketBytes() const { return getTotalCommandBytes() + packageHeaderSize_ * totalPacketCount_; }
    int getTimestampOfLastAck() const { return timestampOfLastAck_; }
    int getTimestampOfLastReliableCommand() const { return timestampOfLastReliableCommand_; }

    Common::JString& toString(Common::JString& out, bool withTypes = false) const override;
    using ToString::toString;

protected:
    int32_t packageHeaderSize_;
    int32_t reliableCommandCount_ = 0;
    int32_t unreliableCommandCount_ = 0;
    int32_t fragmentCommandCount_ = 0;
    int32_t controlCommandCount_ = 0;
    int32_t totalPacketCount_ = 0;
    int32_t totalCommandsInPackets_ = 0;
    int32_t reliableCommandBytes_ = 0;
    int32_t unreliableCommandBytes_ = 0;
    int32_t fragmentCommandBytes_ = 0;
    int32_t controlCommandBytes_ = 0;
    int32_t timestampOfLastAck_ = 0;
    int32_t timestampOfLastReliableCommand_ = 0;
};

}  // namespace Cloud::Wire
