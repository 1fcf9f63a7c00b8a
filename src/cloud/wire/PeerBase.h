#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "cloud/common/JString.h"
#include "cloud/common/JVector.h"
#include "cloud/common/Object.h"
#include "cloud/wire/EnetCommand.h"
#include "cloud/wire/Messages.h"
#include "cloud/wire/PeerData.h"
#include "cloud/wire/SharedReference.h"
#include "cloud/wire/TrafficStatsCounter.h"
#include "cloud/wire/TrafficStatsGameLevelCounter.h"
#include "cloud/wire/WireConnect.h"
#include "cloud/wire/WireConnectListener.h"

namespace Cloud::Common {
class Logger;
}

namespace Cloud::Platform {
class TickClock;
}

namespace Cloud::Wire {
class OperationRequest;
}

namespace Cloud::Wire::Internal {

// Status codes the peer reports to its listener.
namespace StatusCode {
inline constexpr int ExceptionOnConnect = 1023;
inline constexpr int Connect = 1024;
inline constexpr int Disconnect = 1025;
inline constexpr int Exception = 1026;
inline constexpr int QueueOutgoingReliableWarning = 1027;
inline constexpr int QueueOutgoingUnreliableWarning = 1029;
inline constexpr int SendError = 1030;
inline constexpr int QueueOutgoingAcksWarning = 1031;
inline constexpr int QueueIncomingReliableWarning = 1033;
inline constexpr int QueueIncomingUnreliableWarning = 1035;
inline constexpr int QueueSentWarning = 1037;
inline constexpr int InternalReceiveException = 1039;
inline constexpr int TimeoutDisconnect = 1040;
inline constexpr int DisconnectByServer = 1041;
inline constexpr int DisconnectByServerUserLimit = 1042;
inline constexpr int DisconnectByServerLogic = 1043;
// The server ended the connection because the service stopped.
inline constexpr int DisconnectByServerStopped = 1044;
inline constexpr int EncryptionEstablished = 1048;
inline constexpr int EncryptionFailedToEstablish = 1049;
}  // namespace StatusCode

// The reasons a server gives when it ends a connection: a datagram server in its disconnect
// command, a TCP server in its disconnect message. Any other is a time-out on the server's side.
namespace DisconnectReason {
inline constexpr uint8_t ServerLogic = 1;
inline constexpr uint8_t Stopped = 2;
inline constexpr uint8_t UserLimit = 3;
}  // namespace DisconnectReason

// States of the connection.
namespace PeerState {
inline constexpr int Disconnected = 0;
inline constexpr int Connecting = 1;
inline constexpr int Connected = 3;
inline constexpr int Disconnecting = 4;
inline constexpr int Dropped = 6;
}  // namespace PeerState

// The parameters of the current connection.
struct ConnectData {
    Common::JString serverAddress;
    Common::JString appID;
    Common::Object customInitData;
    bool isIPv6 = false;
};

// The protocol-independent core of a connection to the room service: state, the connect and init
// steps, operations turned into messages for the transport, incoming messages handed to the
// listener, and the round-trip time. The transports (reliable UDP, TCP) derive from it; it listens
// to their connection.
class PeerBase : public WireConnectListener {
public:
    static constexpr uint8_t kProtocolUdp = 0;
    static constexpr uint8_t kProtocolTcp = 1;
    static constexpr int32_t kInitialRoundTripTime = 300;

    PeerBase(PeerData& peerData, const Common::Logger& logger, const Platform::TickClock& clock, uint8_t connectionProtocol);
    ~PeerBase() override;

    // Starts a connection; the result comes through onConnect. False when refused: no address,
    // not disconnected, or the connection could not be started.
    virtual bool connect(const Common::JString& address, const Common::JString& appID,
                         const Common::Object& customInitData = Common::Object());
    virtual void disconnect() = 0;
    // Services the connection, delivers incoming messages when asked, then sends what is queued.
    void service(bool dispatch = true);
    virtual void serviceBasic();
    virtual bool sendOutgoingCommands() = 0;
    virtual bool sendAcksOnly() { return false; }
    // Delivers at most one message; false when none was delivered or it was rejected.
    virtual bool dispatchIncomingCommands() = 0;
    // Queues an operation; true means queued, not delivered.
    bool opCustom(const OperationRequest& request, bool reliable, uint8_t channel, bool encrypt,
                  uint8_t messageType = MessageType::Operation);
    virtual void fetchServerTimestamp() = 0;
    virtual int countIncomingReliable() const = 0;
    virtual int countIncoming() const = 0;
    virtual int countOutgoing() const = 0;

    // WireConnectListener. onConnect is the transports': each begins with openConnection.
    void onSendFinished(int error) override;

    void updateRoundTripTimeAndVariance(int32_t roundTripTime);

    // Times `count` pings of `address` on a thread of its own, over a connection of this
    // transport's kind; each result reaches the listener's onPingResponse at a later service (800
    // ms or more when no answer came). Refused before a connect has given an application id.
    bool pingServer(const Common::JString& address, unsigned count);

    // Starts a key exchange for encrypted message bodies: the answer reports 1048 or 1049.
    bool establishEncryption() { return exchangeKeys(); }
    // Installs the application's own key of message bodies: the first 32 bytes of `secret`.
    // Refused (false, nothing changes) when the secret is shorter.
    bool initUserDataEncryption(const Common::JVector<uint8_t>& secret);
    // Installs datagram encryption with the two secrets the room service gave, replacing any
    // earlier one. Refused (false) when the secret is no AES key or the HMAC secret is empty; the
    // earlier one is removed all the same, and encrypted datagrams are then dropped.
    bool initUdpEncryption(const Common::JVector<uint8_t>& secret, const Common::JVector<uint8_t>& hmacSecret);

    // Fresh statistics objects, and both statistics fields cleared (which turns counting off
    // until the start field is set again).
    void resetTrafficStats();
    bool trafficStatsEnabled() const { return peerData_.trafficStatsStart != 0; }
    TrafficStatsCounter& getTrafficStatsIncoming() { return trafficStatsIncoming_; }
    TrafficStatsCounter& getTrafficStatsOutgoing() { return trafficStatsOutgoing_; }
    TrafficStatsGameLevelCounter& getTrafficStatsGameLevel() { return trafficStatsGameLevel_; }

    int getState() const { return state_; }
    uint32_t getTimeOfLastReceive() const { return timeOfLastReceive_; }
    int16_t getPeerID() const { return peerID_; }
    uint32_t getChallenge() const { return challenge_; }
    int32_t getRoundTripTime() const { return roundTripTime_; }
    int32_t getRoundTripTimeVariance() const { return roundTripTimeVariance_; }
    int32_t getServerTimeOffset() const { return serverTimeOffset_; }
    bool isServerTimeAvailable() const { return serverTimeAvailable_; }
    bool isInitAcknowledged() const { return initAcknowledged_; }
    uint8_t getConnectionProtocol() const { return connectionProtocol_; }
    int32_t getDatagramsDropped() const { return datagramsDropped_; }
    const ConnectData* getConnectData() const { return connectData_.get(); }
    // What the connection tells of its last start: the addresses tried, a close by the server.
    ConnectReport getConnectReport() const { return connection_ != nullptr ? connection_->report() : ConnectReport(); }

protected:
    virtual void reset();
    virtual void cleanup();
    virtual void clearAllQueues() = 0;
    // Queues one message, handed over whole so that a transport can keep its bytes as they are.
    virtual void send(uint8_t commandType, Payload&& message, uint8_t channel) = 0;
    // Makes the connection of this transport's kind for `listener` (the core, or a region ping).
    virtual WireConnect* createConnection(WireConnectListener& listener) = 0;
    // The bytes one region ping sends: the same for both transports.
    Payload pingRequestBytes() const;
    // A server time fetch is refused while disconnected or disconnecting: true then, with the
    // warning and status 1030.
    bool refuseServerTimeFetch();
    // Draws a new secret and sends its public value as internal operation 0; false when it
    // could not be sent (the secret stays for a later answer all the same).
    virtual bool exchangeKeys();
    // The key exchange's answer (internal operation 0) and a time answer (internal operation 1).
    void deriveSharedKey(const OperationResponse& response);
    virtual void readPingResponse(const OperationResponse&) {}

    // The core's part of the connection's report: the init request of this connection. False, with
    // status 1023, when the transport must go no further: the connection failed, or the init
    // request cannot be built (then the connection is closed).
    bool openConnection(int error);
    // A disconnect while the connection is still being made (its name lookup or connect running)
    // abandons it, and reports the end as for any other connection: true then.
    bool abandonPendingConnect();
    void stopConnection();
    void onDisconnected();
    // The server ended the connection for the reason (DisconnectReason): its status, then the end.
    void endByServer(uint8_t reason);
    virtual void initCallback();
    // Hands one complete message to the listener; false when it is no message at all.
    bool deserializeOperation(const uint8_t* bytes, size_t length);
    void reportStatus(int statusCode);
    uint32_t tickNow() const;
    // The start of a send or dispatch call, for the game-level statistics.
    void countSendCall();
    void countDispatchCall();
    // The connection, made on first use.
    WireConnect& connection();

    PeerData& peerData_;
    const Common::Logger& logger_;
    const Platform::TickClock& clock_;
    int16_t peerID_ = -1;
    uint32_t challenge_ = 0;
    Common::JString serverAddress_;
    int state_ = PeerState::Disconnected;
    uint32_t timeBase_ = 0;
    int32_t timeOfLastAck_ = 0;
    int32_t serverTimeOffset_ = 0;
    bool serverTimeAvailable_ = false;
    int32_t roundTripTime_ = kInitialRoundTripTime;
    int32_t roundTripTimeVariance_ = 0;
    uint32_t timeOfLastReceive_ = 0;
    int32_t bytesOfLastSend_ = 0;
    int32_t bytesOfDispatchedMessage_ = 0;
    bool sendInProgress_ = false;
    bool initAcknowledged_ = false;
    // A connect was started and its connection has not reported yet.
    bool connectPending_ = false;
    // Changes whenever a connection ends or the next one begins, so that what arrived for one
    // connection can tell it is no longer the current one's.
    uint32_t connectionSerial_ = 0;
    int32_t datagramsDropped_ = 0;
    Payload initRequest_;
    uint8_t connectionProtocol_;
    SharedReference<ConnectData> connectData_;
    TrafficStatsCounter trafficStatsIncoming_;
    TrafficStatsCounter trafficStatsOutgoing_;
    TrafficStatsGameLevelCounter trafficStatsGameLevel_;

private:
    // Region ping results, shared with the ping threads so that none of them needs the peer.
    struct PingResults {
        std::mutex mutex;
        std::vector<std::pair<Common::JString, unsigned>> results;
        // Set with the results, under the mutex: the service looks at it without taking the
        // mutex on every call.
        std::atomic<bool> waiting{false};
    };

    void deliverPingResults();

    // Owned (one reference); made by createConnection on first use.
    WireConnect* connection_ = nullptr;
    std::shared_ptr<PingResults> pingResults_ = std::make_shared<PingResults>();
};

}  // namespace Cloud::Wire::Internal
