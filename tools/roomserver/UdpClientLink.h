#pragma once

#include <functional>

#include "cloud/platform/TickClock.h"
#include "cloud/wire/EnetEndpoint.h"
#include "roomserver/ClientLink.h"

namespace RoomServer {

// A client over reliable UDP: the wire library's server end of one connection, fed the
// datagrams its port receives from this client's address.
class UdpClientLink : public ClientLink {
public:
    // Told when the link has something to send, once until it is serviced.
    using PendingHandler = std::function<void(UdpClientLink& link)>;

    UdpClientLink(const Cloud::Platform::TickClock& clock, Cloud::Wire::Internal::EnetEndpoint::Sender sender, PendingHandler onPending);

    void receive(uint8_t* datagram, size_t length);
    // Whether the datagrams so far opened a connection; a stray datagram does not.
    bool connected() const { return endpoint_.isConnected(); }

    Transport transport() const override { return Transport::Udp; }
    void send(const uint8_t* bytes, size_t length) override;
    void service() override;
    bool closed() const override;
    bool encryptDatagrams(std::span<const uint8_t> secret, std::span<const uint8_t> hmacSecret) override;
    uint32_t silence() const override;
    // Tells the client it was disconnected by the service; the link is closed from now on.
    void giveUp() override;
    const Cloud::Wire::Internal::EnetEndpoint::EncryptedCounts& encryptedCounts() const { return endpoint_.encryptedCounts(); }

private:
    // The disconnect reason a client reports as the server's own decision.
    static constexpr uint8_t kReasonReplaced = 1;

    void markPending();

    const Cloud::Platform::TickClock& clock_;
    Cloud::Wire::Internal::EnetEndpoint endpoint_;
    uint32_t lastReceived_;
    PendingHandler onPending_;
    bool pending_ = false;
};

}  // namespace RoomServer
