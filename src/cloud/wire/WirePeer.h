#pragma once

#include <cstdint>

#include "cloud/common/JString.h"
#include "cloud/common/JVector.h"
#include "cloud/common/Logger.h"
#include "cloud/common/Object.h"
#include "cloud/common/ToString.h"
#include "cloud/platform/TickClock.h"
#include "cloud/wire/PeerBase.h"
#include "cloud/wire/PeerData.h"
#include "cloud/wire/SharedReference.h"
#include "cloud/wire/WireListener.h"

namespace Cloud::Wire {

class OperationRequest;

// States getPeerState reports.
namespace WirePeerState {
inline constexpr int Disconnected = 0;
inline constexpr int Connecting = 1;
// Connected, the init request not yet acknowledged.
inline constexpr int InitializingApplication = 2;
inline constexpr int Connected = 3;
// Disconnecting, or dropped.
inline constexpr int Disconnecting = 4;
}  // namespace WirePeerState

// The public peer: the one object through which an application connects to the room service,
// services the connection, sends operations and reads statistics. It shares its settings with
// the current transport core (reliable UDP for connection protocol 0, TCP for 1) and makes a new
// core when the protocol changes; every operation goes to the core. What the service answers
// reaches the WireListener given at construction, which also receives the peer's log lines.
class WirePeer : public Common::Base {
public:
    WirePeer(WireListener& listener, uint8_t connectionProtocol = Internal::PeerBase::kProtocolUdp,
             const Platform::TickClock& clock = Platform::TickClock::system());
    WirePeer(const WirePeer&) = delete;
    WirePeer& operator=(const WirePeer&) = delete;
    ~WirePeer() override;

    // Starts a connection (true: started; the outcome comes as status 1024 or an error status).
    // Without custom data the binary init request goes out.
    virtual bool connect(const Common::JString& serverAddress, const Common::JString& appID,
                         const Common::Object& customData = Common::Object());
    virtual void disconnect();
    // Receives, delivers incoming messages to the listener when asked, and sends what is queued.
    virtual void service(bool dispatchIncomingCommands = true);
    virtual void serviceBasic();
    // Queues an operation request; true means queued, not delivered.
    virtual bool opCustom(const OperationRequest& request, bool sendReliable, uint8_t channelID = 0, bool encrypt = false);
    virtual bool sendOutgoingCommands();
    virtual bool sendAcksOnly();
    virtual bool dispatchIncomingCommands();
    // Starts the key exchange for encrypted operations; the listener sees 1048 or 1049.
    virtual bool establishEncryption();
    virtual void fetchServerTimestamp();
    // Turns traffic statistics on, counting from now.
    virtual void resetTrafficStats();
    virtual void resetTrafficStatsMaximumCounters();
    // The round-trip time, the time since the last receive and the statistics as text; with
    // `all`, the incoming and outgoing traffic too.
    virtual Common::JString& vitalStatsToString(Common::JString& out, bool all) const;
    virtual bool pingServer(const Common::JString& address, unsigned pingAttempts);
    // Installs the application's own key of encrypted operations (the first 32 bytes; a shorter
    // secret is refused).
    virtual bool initUserDataEncryption(const Common::JVector<uint8_t>& secret);
    // Installs datagram encryption with the room service's two secrets (refused when the first is
    // no AES key of 16, 24 or 32 bytes, or the second is empty).
    virtual bool initUdpEncryption(const Common::JVector<uint8_t>& secret, const Common::JVector<uint8_t>& hmacSecret);

    int getPeerState() const;
    int32_t getRoundTripTime() const { return core_->getRoundTripTime(); }
    int32_t getRoundTripTimeVariance() const { return core_->getRoundTripTimeVariance(); }
    int32_t getServerTimeOffset() const { return core_->getServerTimeOffset(); }
    bool isServerTimeAvailable() const { return core_->isServerTimeAvailable(); }
    bool isPayloadEncryptionAvailable() const { return peerData_->payloadEncryptionReady; }
    int getQueuedIncomingCommands() const { return core_->countIncoming(); }
    // Datagrams dropped because a check failed (CRC, HMAC or decryption).
    int32_t getDatagramsDropped() const { return core_->getDatagramsDropped(); }
    Internal::ConnectReport getConnectReport() const { return core_->getConnectReport(); }
    int getQueuedOutgoingCommands() const { return core_->countOutgoing(); }
    uint8_t getConnectionProtocol() const { return connectionProtocol_; }
    void setConnectionProtocol(uint8_t connectionProtocol) { connectionProtocol_ = connectionProtocol; }
    PeerData& getPeerData() { return *peerData_; }
    const Common::Logger& getLogger() const { return logger_; }
    Common::Logger& getLogger() { return logger_; }
    const TrafficStats& getTrafficStatsIncoming() const { return core_->getTrafficStatsIncoming(); }
    const TrafficStats& getTrafficStatsOutgoing() const { return core_->getTrafficStatsOutgoing(); }
    const TrafficStatsGameLevel& getTrafficStatsGameLevel() const { return core_->getTrafficStatsGameLevel(); }

    Common::JString& toString(Common::JString& out, bool withTypes = false) const override;
    using ToString::toString;

protected:
    // Makes a new core when there is none or the current one speaks another protocol.
    void createPeerBase();
    Internal::PeerBase& core() { return *core_; }

private:
    Common::Logger logger_;
    const Platform::TickClock& clock_;
    SharedReference<PeerData> peerData_;
    SharedReference<Internal::PeerBase> core_;
    uint8_t connectionProtocol_;
};

}  // namespace Cloud::Wire
