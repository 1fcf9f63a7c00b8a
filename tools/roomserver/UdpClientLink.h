#pragma once

#include <vector>

#include "cloud/platform/TickClock.h"
#include "cloud/wire/EnetEndpoint.h"
#include "roomserver/ClientLink.h"

namespace RoomServer {

// A client over reliable UDP: the wire library's server end of one connection, fed the
// datagrams its port receives from this client's address. What the link sends goes out within a
// window of unacknowledged commands; the rest waits in the link, so that a client that does not
// acknowledge is not sent, and resent, everything. A client that leaves its window unacknowledged
// too long, lets too much wait, never acknowledges the answer to its connect, or sends too much
// before it logs in is given up.
class UdpClientLink : public ClientLink {
public:
    UdpClientLink(const Cloud::Platform::TickClock& clock, Cloud::Wire::Internal::EnetEndpoint::Sender sender);

    void receive(uint8_t* datagram, size_t length);
    // Whether the datagrams so far opened a connection; a stray datagram does not.
    bool connected() const { return endpoint_.isConnected(); }
    // Whether the client acknowledged anything it was sent, the answer to its connect first: until
    // then the link is half-open, and the address may not even be the sender's.
    bool answered() const { return answered_; }
    uint32_t openedAt() const { return opened_; }

    Transport transport() const override { return Transport::Udp; }
    void send(const uint8_t* bytes, size_t length) override;
    void service() override;
    bool busy() const override { return endpoint_.unacknowledged() > 0 || waiting_ < queued_.size(); }
    bool encryptDatagrams(std::span<const uint8_t> secret, std::span<const uint8_t> hmacSecret) override;
    bool provedKeys() const override { return keyed_ && endpoint_.encryptedCounts().received > sealedBeforeKeys_; }
    uint32_t silence() const override;
    bool messageUnderWay() const override { return endpoint_.messageUnderWay(); }
    bool caughtUp() const override { return !busy(); }
    // Tells the client why the service ended the link, where it has a reason for it, unless it
    // was told already: the service's port does as it lets go of a link that ended on its own.
    void farewell();
    const Cloud::Wire::Internal::EnetEndpoint::EncryptedCounts& encryptedCounts() const
    {
        return endpoint_.encryptedCounts();
    }

    // Commands in flight beyond which messages wait in the link: about 150 kB, many round trips'
    // worth of a game's traffic on a local network.
    static constexpr size_t kWindow = 128;
    // Bytes waiting beyond which the client is given up.
    static constexpr size_t kWaitingLimit = 16u << 20;
    // How long a half-open link is kept.
    static constexpr uint32_t kAnswerLimit = 3000;

protected:
    std::optional<LinkEnd> endedOnItsOwn() const override;
    void onGivenUp(LinkEnd why) override;

private:
    // Moves waiting messages into the window while it has room.
    void feed();

    const Cloud::Platform::TickClock& clock_;
    Cloud::Wire::Internal::EnetEndpoint endpoint_;
    uint32_t opened_;
    uint32_t lastReceived_;
    // The last acknowledgement, or when something went in flight after nothing was.
    uint32_t lastProgress_;
    bool answered_ = false;
    // The end the client was told of as its port let go of the link.
    std::optional<LinkEnd> told_;
    // Whether the link took keys, and how many sealed datagrams it had opened before it last did.
    bool keyed_ = false;
    uint64_t sealedBeforeKeys_ = 0;
    // Messages waiting for the window, from index waiting_ on.
    std::vector<std::vector<uint8_t>> queued_;
    size_t waiting_ = 0;
    size_t waitingBytes_ = 0;
};

}  // namespace RoomServer
