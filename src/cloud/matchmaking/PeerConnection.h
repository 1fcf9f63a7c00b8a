#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "cloud/common/JString.h"
#include "cloud/common/JVector.h"
#include "cloud/common/MemoryManagement.h"
#include "cloud/wire/WireConnect.h"

namespace Cloud::Wire {
class OperationRequest;
class WireListener;
}  // namespace Cloud::Wire

namespace Cloud::Matchmaking {

// What the matchmaking client needs of its peer: one connection at a time to the room service,
// serviced from the client's thread, reporting to the client as its WireListener. The real one
// is the peer facade; tests and fuzzing put scripted ones in its place.
class PeerConnection {
public:
    virtual ~PeerConnection() = default;

    // Starts a connection to `address` (with its port) for the application `appID`; false when
    // refused. The result comes as status 1024 or an error status.
    virtual bool connect(const Common::JString& address, const Common::JString& appID) = 0;
    // Ends the connection; status 1025 follows.
    virtual void disconnect() = 0;
    virtual void service(bool dispatchIncomingCommands) = 0;
    virtual void serviceBasic() = 0;
    // Queues an operation request; true means queued, not delivered.
    virtual bool opCustom(const Wire::OperationRequest& request, bool reliable, uint8_t channel, bool encrypt) = 0;
    virtual bool sendOutgoingCommands() = 0;
    virtual bool sendAcksOnly() = 0;
    virtual bool dispatchIncomingCommands() = 0;
    // Starts the key exchange; status 1048 or 1049 follows.
    virtual bool establishEncryption() = 0;
    virtual void fetchServerTimestamp() = 0;
    // Traffic statistics: on from now with fresh counters; the maxima back to 0; the text.
    virtual void resetTrafficStats() = 0;
    virtual void resetTrafficStatsMaximumCounters() = 0;
    virtual Common::JString& vitalStatsToString(Common::JString& out, bool all) const = 0;
    // 0 disconnected, 1 connecting, 3 connected, 4 disconnecting (the peer's states).
    virtual int getPeerState() const = 0;
    // The payload key, or the datagram keys, that the name server handed out.
    virtual bool initUserDataEncryption(const Common::JVector<uint8_t>& secret) = 0;
    virtual bool initUdpEncryption(const Common::JVector<uint8_t>& encryptSecret, const Common::JVector<uint8_t>& hmacSecret) = 0;
    // Times `count` pings of `address`; each result reaches the listener's onPingResponse.
    virtual bool pingServer(const Common::JString& address, unsigned count) = 0;
    // What the last connect can tell of its end (the addresses tried, a close by the server), for
    // a player's notice; a connection that cannot tell keeps this default.
    virtual Wire::Internal::ConnectReport connectReport() const { return {}; }
};

// Deletes a connection made with Common::MemoryManagement::allocate.
struct PeerConnectionDelete {
    void operator()(PeerConnection* connection) const { Common::MemoryManagement::deallocate(connection); }
};
using PeerConnectionPtr = std::unique_ptr<PeerConnection, PeerConnectionDelete>;

// Makes the connection for a listener and a connection protocol (0 reliable UDP, 1 TCP).
using PeerConnectionFactory = std::function<PeerConnectionPtr(Wire::WireListener& listener, uint8_t connectionProtocol)>;

}  // namespace Cloud::Matchmaking
