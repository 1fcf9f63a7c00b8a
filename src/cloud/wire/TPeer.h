#pragma once

#include <cstdint>
#include <deque>

#include "cloud/common/MemoryManagement.h"
#include "cloud/platform/TickClock.h"
#include "cloud/wire/Payload.h"
#include "cloud/wire/PeerBase.h"

namespace Cloud::Wire::Internal {

// The TCP transport: TCP already delivers in order and reliably, so messages only travel in
// frames (0xFB, the frame's length with these 7 header bytes, 0x00, 0x01, the message), queued
// and written until the connection is busy. Pings (0xF0 and the tick count, answered with the
// server's time and the echoed tick) keep the connection alive and measure the round-trip time
// and the server time; a connection silent for longer than the disconnect time-out ends.
class TPeer : public PeerBase {
public:
    static constexpr size_t kFrameHeaderSize = 7;
    static constexpr uint8_t kFrameMark = 0xFB;
    static constexpr uint8_t kPingMark = 0xF0;
    static constexpr size_t kPingSize = 5;

    TPeer(PeerData& peerData, const Common::Logger& logger, const Platform::TickClock& clock = Platform::TickClock::system());
    ~TPeer() override;

    void disconnect() override;
    void serviceBasic() override;
    // Writes queued frames until the connection is busy (or pings an idle one); always false.
    bool sendOutgoingCommands() override;
    bool sendAcksOnly() override;
    bool dispatchIncomingCommands() override;
    void fetchServerTimestamp() override;
    int countIncomingReliable() const override { return static_cast<int>(incomingMessages_.size()); }
    int countIncoming() const override { return static_cast<int>(incomingMessages_.size()); }
    int countOutgoing() const override { return static_cast<int>(outgoingFrames_.size()); }

    void onConnect(int error) override;
    void onReceiveData(uint8_t* bytes, int length, int error) override;

protected:
    void initCallback() override;
    void clearAllQueues() override;
    void send(uint8_t commandType, Payload&& message, uint8_t channel) override;
    WireConnect* createConnection(WireConnectListener& listener) override;
    void readPingResponse(const OperationResponse& response) override;

private:
    void queueFrame(const uint8_t* message, size_t length);
    void sendPing();
    // A ping answer: the server's time and the client tick the ping carried.
    void onPingAnswer(uint32_t serverTime, uint32_t clientTick);
    // Pings a connection quiet for longer than the ping interval; ends one quiet for longer than
    // the disconnect time-out.
    void checkQuiet();

    std::deque<Payload, Common::MemoryManagement::PoolAllocator<Payload>> outgoingFrames_;
    std::deque<Payload, Common::MemoryManagement::PoolAllocator<Payload>> incomingMessages_;
    uint32_t lastSendTime_ = 0;
    uint32_t lastReceiveTime_ = 0;
};

}  // namespace Cloud::Wire::Internal
