/*
 * Stands in for a network peer by writing each interesting call into public fields and answering
 * from switches that the test sets beforehand. No bytes are sent and no answer arrives by itself:
 * service and dispatch do nothing, so the test drives the client's callbacks by hand and then
 * reads the recorded calls. The counters and lists are not reset here, so they cover the object's
 * whole life.
 */
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "cloud/common/UTF8String.h"
#include "cloud/matchmaking/PeerConnection.h"
#include "cloud/wire/OperationRequest.h"
#include "cloud/wire/PeerBase.h"

namespace Cloud::Matchmaking::Testing {

inline std::string utf8(const Common::JString& text)
{
    // The temporary lives until the end of the full expression, long enough for the returned
    // string to take its bytes.
    return Common::UTF8String(text).cstr();
}

// A request as the client queued it.
struct SentRequest {
    uint8_t code;
    Wire::Parameters parameters;
    bool reliable;
    uint8_t channel;
    bool encrypt;
};

// A peer connection that only records what the client asks of it; the test plays the room
// service by calling the client's WireListener side.
class ScriptedConnection : public PeerConnection {
public:
    bool connect(const Common::JString& address, const Common::JString& appID) override
    {
        connects.push_back(utf8(address));
        lastAppID = utf8(appID);
        // A refused connect is still recorded, but it leaves the peer state as it was.
        if (acceptConnect) {
            peerState = Wire::Internal::PeerState::Connecting;
        }
        return acceptConnect;
    }
    void disconnect() override
    {
        ++disconnects;
        peerState = Wire::Internal::PeerState::Disconnecting;
        // The count and the state are updated first, so code run by the callback already sees
        // Disconnecting.
        if (onDisconnect) {
            onDisconnect();
        }
    }
    void service(bool) override {}
    void serviceBasic() override {}
    bool opCustom(const Wire::OperationRequest& request, bool reliable, uint8_t channel, bool encrypt) override
    {
        // Recorded before the answer is given, so a request refused through acceptRequests is in
        // the list too.
        sent.push_back({request.getOperationCode(), request.getParameters(), reliable, channel, encrypt});
        return acceptRequests;
    }
    bool sendOutgoingCommands() override { return false; }
    bool sendAcksOnly() override { return false; }
    bool dispatchIncomingCommands() override { return false; }
    bool establishEncryption() override
    {
        ++keyExchanges;
        return true;
    }
    void fetchServerTimestamp() override {}
    // Both statistics resets append to one string, which keeps their order: a reset followed by a
    // maxima reset reads "reset maxima ", with the space at the end.
    void resetTrafficStats() override { statisticsCalls += "reset "; }
    void resetTrafficStatsMaximumCounters() override { statisticsCalls += "maxima "; }
    Common::JString& vitalStatsToString(Common::JString& out, bool all) const override
    {
        return out = all ? u"all vital statistics" : u"vital statistics";
    }
    int getPeerState() const override { return peerState; }
    bool initUserDataEncryption(const Common::JVector<uint8_t>& secret) override
    {
        payloadKeyLength = static_cast<int>(secret.getSize());
        return true;
    }
    bool initUdpEncryption(const Common::JVector<uint8_t>&, const Common::JVector<uint8_t>&) override
    {
        ++datagramKeys;
        return true;
    }
    bool pingServer(const Common::JString& address, unsigned count) override
    {
        // An address "eu.example" with a count of 3 is kept as "eu.example x3".
        pings.push_back(utf8(address) + " x" + std::to_string(count));
        return true;
    }
    Wire::Internal::ConnectReport connectReport() const override { return report; }

    // Runs inside disconnect, as a peer that ends its connection at once reports the end there.
    std::function<void()> onDisconnect;
    bool acceptConnect = true;
    bool acceptRequests = true;
    // The methods here only move this to Connecting or Disconnecting; a test that needs another
    // state, such as connected, assigns it.
    int peerState = Wire::Internal::PeerState::Disconnected;
    std::vector<std::string> connects;
    std::string lastAppID;
    int disconnects = 0;
    int keyExchanges = 0;
    // Stays at -1 until initUserDataEncryption is called, which tells no call apart from an empty
    // secret, recorded as 0.
    int payloadKeyLength = -1;
    int datagramKeys = 0;
    std::vector<std::string> pings;
    std::string statisticsCalls;
    std::vector<SentRequest> sent;
    // What the connection tells of its last connect.
    Wire::Internal::ConnectReport report;
};

}  // namespace Cloud::Matchmaking::Testing
