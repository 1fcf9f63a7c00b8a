#include "roomserver/UdpClientLink.h"

namespace RoomServer {

UdpClientLink::UdpClientLink(const Cloud::Platform::TickClock& clock, Cloud::Wire::Internal::EnetEndpoint::Sender sender,
                             PendingHandler onPending)
    : clock_(clock), endpoint_(clock, std::move(sender)), lastReceived_(clock.now()), onPending_(std::move(onPending))
{
    endpoint_.setMessageHandler([this](uint8_t, const uint8_t* bytes, size_t length) { deliver(bytes, length); });
}

void UdpClientLink::receive(uint8_t* datagram, size_t length)
{
    // Only what the connection takes is a sign of life: datagrams anyone could send in the clear
    // to an encrypted link keep nothing open.
    if (!endpoint_.receive(datagram, length)) {
        return;
    }
    lastReceived_ = clock_.now();
    // What arrived wants delivering and acknowledging.
    markPending();
}

void UdpClientLink::send(const uint8_t* bytes, size_t length)
{
    endpoint_.sendReliable(0, bytes, length);
    markPending();
}

void UdpClientLink::service()
{
    pending_ = false;
    endpoint_.service();
}

void UdpClientLink::markPending()
{
    if (!pending_ && onPending_) {
        pending_ = true;
        onPending_(*this);
    }
}

bool UdpClientLink::closed() const
{
    return endpoint_.clientDisconnected() || !endpoint_.isConnected() || clock_.now() - lastReceived_ > kSilenceLimit;
}

uint32_t UdpClientLink::silence() const
{
    return clock_.now() - lastReceived_;
}

void UdpClientLink::giveUp()
{
    endpoint_.sendDisconnect(kReasonReplaced);
}

bool UdpClientLink::encryptDatagrams(std::span<const uint8_t> secret, std::span<const uint8_t> hmacSecret)
{
    std::optional<Cloud::Wire::Internal::DatagramEncryptor> encryptor =
        Cloud::Wire::Internal::DatagramEncryptor::create(secret.data(), secret.size(), hmacSecret.data(), hmacSecret.size());
    if (!encryptor) {
        return false;
    }
    endpoint_.setDatagramEncryptor(std::move(*encryptor));
    return true;
}

}  // namespace RoomServer
