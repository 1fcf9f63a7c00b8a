/*
 * Passes the calls of the PeerConnection interface on to the peer that the connection holds, and
 * hands the peer's results back unchanged. No state, check or lock is added on the way, so the
 * order of calls and the threads allowed are whatever the peer itself demands. The one exception
 * is the factory, which builds the object.
 */
#include "cloud/matchmaking/WirePeerConnection.h"

#include "cloud/common/MemoryManagement.h"

namespace Cloud::Matchmaking {

PeerConnectionPtr WirePeerConnection::make(Wire::WireListener& listener, uint8_t connectionProtocol)
{
    // The object comes from the library's allocator and leaves as the interface pointer, so a
    // caller that uses the factory depends on PeerConnection alone.
    return PeerConnectionPtr(Common::MemoryManagement::allocate<WirePeerConnection>(listener, connectionProtocol));
}

bool WirePeerConnection::connect(const Common::JString& address, const Common::JString& appID)
{
    return peer_.connect(address, appID);
}

void WirePeerConnection::disconnect()
{
    peer_.disconnect();
}

void WirePeerConnection::service(bool dispatchIncomingCommands)
{
    peer_.service(dispatchIncomingCommands);
}

void WirePeerConnection::serviceBasic()
{
    peer_.serviceBasic();
}

bool WirePeerConnection::opCustom(const Wire::OperationRequest& request, bool reliable, uint8_t channel, bool encrypt)
{
    // The three settings after the request keep the order the peer takes them in; a bool and a
    // uint8_t convert into each other silently, so a swap would still compile.
    return peer_.opCustom(request, reliable, channel, encrypt);
}

bool WirePeerConnection::sendOutgoingCommands()
{
    return peer_.sendOutgoingCommands();
}

bool WirePeerConnection::sendAcksOnly()
{
    return peer_.sendAcksOnly();
}

bool WirePeerConnection::dispatchIncomingCommands()
{
    return peer_.dispatchIncomingCommands();
}

bool WirePeerConnection::establishEncryption()
{
    return peer_.establishEncryption();
}

void WirePeerConnection::fetchServerTimestamp()
{
    peer_.fetchServerTimestamp();
}

void WirePeerConnection::resetTrafficStats()
{
    peer_.resetTrafficStats();
}

void WirePeerConnection::resetTrafficStatsMaximumCounters()
{
    peer_.resetTrafficStatsMaximumCounters();
}

Common::JString& WirePeerConnection::vitalStatsToString(Common::JString& out, bool all) const
{
    return peer_.vitalStatsToString(out, all);
}

int WirePeerConnection::getPeerState() const
{
    return peer_.getPeerState();
}

bool WirePeerConnection::initUserDataEncryption(const Common::JVector<uint8_t>& secret)
{
    return peer_.initUserDataEncryption(secret);
}

bool WirePeerConnection::initUdpEncryption(const Common::JVector<uint8_t>& encryptSecret, const Common::JVector<uint8_t>& hmacSecret)
{
    return peer_.initUdpEncryption(encryptSecret, hmacSecret);
}

bool WirePeerConnection::pingServer(const Common::JString& address, unsigned count)
{
    return peer_.pingServer(address, count);
}

}  // namespace Cloud::Matchmaking
