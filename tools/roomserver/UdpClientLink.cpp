#include "roomserver/UdpClientLink.h"

namespace RoomServer {

UdpClientLink::UdpClientLink(const Cloud::Platform::TickClock& clock,
                             Cloud::Wire::Internal::EnetEndpoint::Sender sender)
    : clock_(clock),
      endpoint_(clock, std::move(sender)),
      opened_(clock.now()),
      lastReceived_(opened_),
      lastProgress_(opened_)
{
    endpoint_.setMessageHandler([this](uint8_t, const uint8_t* bytes, size_t length) {
        // Once the link takes keys, a message that came in the clear behind the login, before the
        // client sent anything sealed, may be anyone's who read the login off the wire: an honest
        // client waits for the sealed answer to its login before it asks anything more.
        if (!keyed_ || provedKeys()) {
            deliver(bytes, length);
        }
    });
}

void UdpClientLink::receive(uint8_t* datagram, size_t length)
{
    // Only what the connection takes is a sign of life: datagrams anyone could send in the clear
    // to an encrypted link keep nothing open.
    const size_t unacknowledged = endpoint_.unacknowledged();
    if (!endpoint_.receive(datagram, length)) {
        return;
    }
    countBeforeLogin(length);
    lastReceived_ = clock_.now();
    if (endpoint_.unacknowledged() < unacknowledged) {
        lastProgress_ = lastReceived_;
        answered_ = true;
    }
    // What arrived wants delivering and acknowledging.
    if (endpoint_.isConnected()) {
        markPending();
    }
}

void UdpClientLink::send(const uint8_t* bytes, size_t length)
{
    if (!busy()) {
        lastProgress_ = clock_.now();
    }
    if (waiting_ == queued_.size() && endpoint_.unacknowledged() < kWindow) {
        endpoint_.sendReliable(0, bytes, length);
    } else {
        queued_.emplace_back(bytes, bytes + length);
        waitingBytes_ += length;
        holdUnread(waitingBytes_);
    }
    markPending();
}

void UdpClientLink::feed()
{
    while (waiting_ < queued_.size() && endpoint_.unacknowledged() < kWindow) {
        std::vector<uint8_t>& message = queued_[waiting_++];
        endpoint_.sendReliable(0, message.data(), message.size());
        waitingBytes_ -= message.size();
        std::vector<uint8_t>().swap(message);
    }
    if (waiting_ == queued_.size()) {
        std::vector<std::vector<uint8_t>>().swap(queued_);
        waiting_ = 0;
    } else if (waiting_ >= queued_.size() / 2) {
        queued_.erase(queued_.begin(), queued_.begin() + static_cast<std::ptrdiff_t>(waiting_));
        waiting_ = 0;
    }
    holdUnread(waitingBytes_);
}

void UdpClientLink::service()
{
    serviced();
    feed();
    endpoint_.service();
}

std::optional<LinkEnd> UdpClientLink::endedOnItsOwn() const
{
    const uint32_t now = clock_.now();
    if (told_) {
        return told_;
    }
    if (endpoint_.clientDisconnected()) {
        return LinkEnd::ClientGone;
    }
    if (!endpoint_.isConnected()) {
        return LinkEnd::Protocol;  // its datagrams opened no connection
    }
    if (!answered_ && now - opened_ > kAnswerLimit) {
        return LinkEnd::Unanswered;
    }
    if (loginOverdue(opened_, now)) {
        return LinkEnd::LoginDeadline;
    }
    if (!fitsBeforeLogin(0)) {
        return LinkEnd::Protocol;
    }
    if (now - lastReceived_ > kSilenceLimit || (busy() && now - lastProgress_ > kSilenceLimit)) {
        return LinkEnd::Silence;
    }
    if (waitingBytes_ > kWaitingLimit) {
        return LinkEnd::Unread;
    }
    return std::nullopt;
}

uint32_t UdpClientLink::silence() const
{
    return clock_.now() - lastReceived_;
}

void UdpClientLink::farewell()
{
    const std::optional<LinkEnd> end = ended();
    if (!end || !answered_ || !endpoint_.isConnected() || endpoint_.clientDisconnected()) {
        return;
    }
    if (const std::optional<uint8_t> reason = disconnectReason(*end)) {
        told_ = end;
        endpoint_.sendDisconnect(*reason);
    }
}

void UdpClientLink::onGivenUp(LinkEnd why)
{
    if (const std::optional<uint8_t> reason = disconnectReason(why); reason && answered_) {
        endpoint_.sendDisconnect(*reason);
    }
    // What waited for the window would never leave.
    std::vector<std::vector<uint8_t>>().swap(queued_);
    waiting_ = 0;
    waitingBytes_ = 0;
}

bool UdpClientLink::encryptDatagrams(std::span<const uint8_t> secret, std::span<const uint8_t> hmacSecret)
{
    std::optional<Cloud::Wire::Internal::DatagramEncryptor> encryptor =
        Cloud::Wire::Internal::DatagramEncryptor::create(secret.data(), secret.size(), hmacSecret.data(), hmacSecret.size());
    if (!encryptor) {
        return false;
    }
    endpoint_.setDatagramEncryptor(std::move(*encryptor));
    keyed_ = true;
    sealedBeforeKeys_ = endpoint_.encryptedCounts().received;
    return true;
}

}  // namespace RoomServer
