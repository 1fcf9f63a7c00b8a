/*
 * Forwards the application's calls to a reference-counted transport core, which shares the
 * settings in peerData_, the logger and the clock with this object. The constructor makes the
 * first core and connect replaces it if the protocol has changed, so the forwarding methods use
 * core_ without a null test. The peer itself adds the start of the statistics period, the text of
 * the vital statistics and the translation of core states into public ones.
 */
#include "cloud/wire/WirePeer.h"

#include <algorithm>

#include "cloud/wire/EnetPeer.h"
#include "cloud/wire/OperationRequest.h"

namespace Cloud::Wire {

using Common::DebugLevel::Debug;
using Common::DebugLevel::Error;
using Internal::PeerBase;
using Internal::PeerState::Connected;
using Internal::PeerState::Dropped;

WirePeer::WirePeer(WireListener& listener, uint8_t connectionProtocol, const Platform::TickClock& clock)
    : logger_(Common::DebugLevel::Warning),
      clock_(clock),
      peerData_(Common::MemoryManagement::allocate<PeerData>(&listener)),
      connectionProtocol_(connectionProtocol)
{
    // Set before the core is made, so that the message about an unknown protocol in createPeerBase
    // already reaches the listener.
    logger_.setListener(&listener);
    createPeerBase();
}

// The core goes first: it works on the settings until its end.
WirePeer::~WirePeer()
{
    core_ = SharedReference<PeerBase>();
}

void WirePeer::createPeerBase()
{
    // setConnectionProtocol only stores the new value; the core in use stays until the next
    // connect comes through here. With an unchanged protocol the same core is used again.
    if (core_ && core_->getConnectionProtocol() == connectionProtocol_) {
        return;
    }
    // The assignment gives up this object's reference to the former core. If that happens inside a
    // callback from service, the local reference there still holds it.
    core_ = SharedReference<PeerBase>(Common::MemoryManagement::allocate<Internal::EnetPeer>(*peerData_, logger_, clock_, connectionProtocol_));
    if (connectionProtocol_ != PeerBase::kProtocolUdp) {
        CLOUD_LOG(logger_, Error, u"WirePeer: Unknown ConnectionProtocol: %u. Falling back to UDP.", static_cast<unsigned>(connectionProtocol_));
    }
}

bool WirePeer::connect(const Common::JString& serverAddress, const Common::JString& appID, const Common::Object& customData)
{
    createPeerBase();
    return core_->connect(serverAddress, appID, customData);
}

void WirePeer::disconnect()
{
    CLOUD_LOG(logger_, Debug, u"");
    core_->disconnect();
}

void WirePeer::service(bool dispatchIncomingCommands)
{
    // The core may be replaced from inside one of its own callbacks: it lives until it returns.
    const SharedReference<PeerBase> core = core_;
    core->service(dispatchIncomingCommands);
}

void WirePeer::serviceBasic()
{
    core_->serviceBasic();
}

bool WirePeer::opCustom(const OperationRequest& request, bool sendReliable, uint8_t channelID, bool encrypt)
{
    return core_->opCustom(request, sendReliable, channelID, encrypt, Internal::MessageType::Operation);
}

bool WirePeer::sendOutgoingCommands()
{
    return core_->sendOutgoingCommands();
}

bool WirePeer::sendAcksOnly()
{
    return core_->sendAcksOnly();
}

bool WirePeer::dispatchIncomingCommands()
{
    return core_->dispatchIncomingCommands();
}

bool WirePeer::establishEncryption()
{
    return core_->establishEncryption();
}

void WirePeer::fetchServerTimestamp()
{
    core_->fetchServerTimestamp();
}

void WirePeer::resetTrafficStats()
{
    core_->resetTrafficStats();
    // 0 means off; a clock that reads 0 just now starts a millisecond late.
    peerData_->trafficStatsStart = std::max(clock_.now(), 1u);
}

void WirePeer::resetTrafficStatsMaximumCounters()
{
    core_->getTrafficStatsGameLevel().resetMaximumCounters();
}

Common::JString& WirePeer::vitalStatsToString(Common::JString& out, bool all) const
{
    const uint32_t now = clock_.now();
    const uint32_t start = peerData_->trafficStatsStart;
    // Time already accumulated plus the running period, if one is on. With 4000 ms stored, a start
    // at 10000 and now at 12500 this is 6500, shown below as 6 sec because the division drops the
    // remainder.
    const uint32_t elapsed = peerData_->trafficStatsElapsed + (start != 0 ? now - start : 0);
    Common::JString text(u"Rtt(variance): ");
    text += core_->getRoundTripTime();
    text += u"(";
    text += core_->getRoundTripTimeVariance();
    text += u"). Ms since last receive: ";
    text += static_cast<int>(now - core_->getTimeOfLastReceive());
    text += u". Stats elapsed: ";
    text += static_cast<int>(elapsed / 1000);
    text += u"sec. ";
    text += core_->getTrafficStatsGameLevel().toStringVitalStats();
    if (all) {
        text += u"Incoming: ";
        // This toString appends, so the traffic text follows its label in the same string.
        core_->getTrafficStatsIncoming().toString(text);
        text += u". Outgoing: ";
        core_->getTrafficStatsOutgoing().toString(text);
    }
    // The finished text replaces what `out` held, unlike TrafficStatsGameLevel::toString, which
    // appends to it.
    return out = text;
}

bool WirePeer::pingServer(const Common::JString& address, unsigned pingAttempts)
{
    return core_->pingServer(address, pingAttempts);
}

bool WirePeer::initUserDataEncryption(const Common::JVector<uint8_t>& secret)
{
    return core_->initUserDataEncryption(secret);
}

// The core's Connected covers two public states, told apart by whether the init request was
// acknowledged, and Dropped is reported as Disconnecting.
int WirePeer::getPeerState() const
{
    switch (core_->getState()) {
    case Connected:
        return core_->isInitAcknowledged() ? WirePeerState::Connected : WirePeerState::InitializingApplication;
    case Dropped:
        return WirePeerState::Disconnecting;
    default:
        // Other states pass through as numbers, so the core's values must stay equal to those of
        // WirePeerState.
        return core_->getState();
    }
}

Common::JString& WirePeer::toString(Common::JString& out, bool) const
{
    return vitalStatsToString(out, true);
}

}  // namespace Cloud::Wire
