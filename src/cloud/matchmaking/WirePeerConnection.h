/*
 * Declares the PeerConnection that runs over a Wire::WirePeer held by value. The client reaches it
 * through the interface after make() has built it, and the overrides lead straight to that one
 * peer.
 */
#pragma once

#include "cloud/matchmaking/PeerConnection.h"
#include "cloud/wire/WirePeer.h"

namespace Cloud::Matchmaking {

// The client's connection over the real peer facade.
class WirePeerConnection : public PeerConnection {
public:
    // The listener is passed on by reference and the connection does not own it.
    WirePeerConnection(Wire::WireListener& listener, uint8_t connectionProtocol) : peer_(listener, connectionProtocol) {}

    // The factory the client uses unless given another.
    static PeerConnectionPtr make(Wire::WireListener& listener, uint8_t connectionProtocol);

    bool connect(const Common::JString& address, const Common::JString& appID) override;
    void disconnect() override;
    void service(bool dispatchIncomingCommands) override;
    void serviceBasic() override;
    bool opCustom(const Wire::OperationRequest& request, bool reliable, uint8_t channel, bool encrypt) override;
    bool sendOutgoingCommands() override;
    bool sendAcksOnly() override;
    bool dispatchIncomingCommands() override;
    bool establishEncryption() override;
    void fetchServerTimestamp() override;
    void resetTrafficStats() override;
    void resetTrafficStatsMaximumCounters() override;
    Common::JString& vitalStatsToString(Common::JString& out, bool all) const override;
    int getPeerState() const override;
    bool initUserDataEncryption(const Common::JVector<uint8_t>& secret) override;
    bool initUdpEncryption(const Common::JVector<uint8_t>& encryptSecret, const Common::JVector<uint8_t>& hmacSecret) override;
    bool pingServer(const Common::JString& address, unsigned count) override;
    // This reads the report from the peer at the time of the call; the connection keeps no copy.
    Wire::Internal::ConnectReport connectReport() const override { return peer_.getConnectReport(); }

    // For code that needs the concrete peer beyond the interface; the reference ends with the
    // connection.
    Wire::WirePeer& peer() { return peer_; }

private:
    // Built and destroyed together with the connection.
    Wire::WirePeer peer_;
};

}  // namespace Cloud::Matchmaking
