#pragma once

#include <netinet/in.h>

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "cloud/platform/TickClock.h"
#include "cloud/wire/EndpointSocket.h"
#include "cloud/wire/EnetHandshake.h"
#include "roomserver/ClientLink.h"
#include "roomserver/GivenUpRecord.h"
#include "roomserver/LinkEnd.h"
#include "roomserver/LinkPlaces.h"
#include "roomserver/Listening.h"
#include "roomserver/OutgoingDatagrams.h"
#include "roomserver/ReadBudget.h"
#include "roomserver/ServerSocket.h"
#include "roomserver/TcpClientLink.h"
#include "roomserver/UdpClientLink.h"
#include "roomserver/UnreadBound.h"

namespace RoomServer {

// Which of a server's handles a wait found readable: only those are read, since on a busy
// service the calls that would find nothing cost about as much as the work itself.
struct Arrivals {
    bool datagrams = true;
    bool streams = true;
};

// One server of the service (name, master or game server): a UDP and a TCP port (on 127.0.0.1
// unless told otherwise) and the clients connected through them. Links are serviced when something arrives for them or
// they have something to send; the quiet ones are only swept, in parts, for their resends and silences. A TCP
// connection, or a UDP link once its client answers, takes one of the service's places
// (`LinkPlaces`), or is closed at once when the service is full of players in rooms. Before its
// client answers, a UDP link is half-open and holds only one of the port's half-open places: a
// datagram that would open a link beyond them is dropped, and its client tries again as it resends.
class ServerPort {
public:
    using ClosedHandler = std::function<void(ClientLink& link)>;
    // Sees, and may change, each datagram before it leaves the UDP port.
    using DatagramFilter = std::function<void(std::vector<uint8_t>& datagram)>;

    ServerPort(const Cloud::Platform::TickClock& clock, LinkPlaces& places, ReadBudget& readBudget,
               UnreadBound& unreadBound, ClientLink::MessageHandler onMessage, ClosedHandler onClosed,
               Listening listening = {});
    ServerPort(const ServerPort&) = delete;
    ServerPort& operator=(const ServerPort&) = delete;
    ~ServerPort();

    bool valid() const { return udp_.valid() && tcp_.valid() && events_ >= 0; }
    // "host:port" of the given transport, as a client on this machine connects to it: the address
    // listened on, or 127.0.0.1 where that is every address.
    std::string address(ClientLink::Transport transport) const;
    // "host:port" of the server over the link's transport as the link's client reaches it: the
    // host announced, or else the address the client reached the service on.
    std::string addressFor(const ClientLink& link) const;
    // Takes new datagrams, connections and bytes, services the links with something to do, sweeps
    // the others and lets go of the closed ones.
    void step() { step(0, 1); }
    // As step, but sweeps only one part of `parts`: over `parts` calls, one for each part, every
    // link is swept.
    void step(size_t part, size_t parts, Arrivals arrivals = {});
    // Takes new datagrams and bytes and services only the links that have something to deliver
    // or send: between steps, so a relayed message goes on as soon as it arrives.
    void relay(Arrivals arrivals = {});
    // The half-open links from the address.
    size_t halfOpenOf(uint32_t source) const;
    // Readable when a datagram arrives.
    int datagramHandle() const { return udp_.handle(); }
    // Readable when a connection or a client's bytes arrive.
    int streamHandle() const { return events_; }
    // Whether no link has anything queued, held back or awaiting acknowledgement, as of the last
    // full sweep and since: then only arrivals and silences are left to wait for.
    bool idle() const;
    size_t linkCount() const { return udpLinks_.size() + tcpLinks_.size(); }
    void setDatagramFilter(DatagramFilter filter) { datagramFilter_ = std::move(filter); }
    // Counts the ends of the port's links by reason, under the name of its server.
    void countEnds(LinkEnds& ends, std::string server)
    {
        ends_ = &ends;
        server_ = std::move(server);
    }
    // The encrypted datagrams of its UDP links, those let go of included.
    Cloud::Wire::Internal::EnetEndpoint::EncryptedCounts encryptedCounts() const;

    // Datagrams one relay takes at most, so that a flood on one port leaves the others their turn.
    // Many: a busy service on a busy machine may wait milliseconds between wakes, and a wake
    // that took fewer than arrive meanwhile fell further behind with each one.
    static constexpr size_t kDatagramsPerRelay = 16384;
    // Connections one step accepts at most.
    static constexpr size_t kConnectionsPerStep = 256;
    // UDP links that may be half-open at once (admitted by the handshake, nothing acknowledged
    // since), and of them from one address. One beyond the port's bound takes the place of the
    // oldest, once that has been half-open for kHalfOpenHold: an honest client's link lasts its
    // round trip and a slow client's service (a game loading, a frame's hitch) however fast others
    // churn. A newcomer stands by whether the port lately gave up, or turned away, a half-open link
    // of its address and port, and of its address, and above all by whether a link of its address
    // lately answered: a client that never answers comes back from a port it was given up under, a
    // newcomer from a port that was not, even from an address that such clients share, as every
    // local player shares 127.0.0.1; and an address whose clients answer, as the local players'
    // does, stands above a crowd's fresh addresses that never have, its clients turned away once
    // included. It takes at
    // once the place of the oldest half-open link that stands lower, so that a crowd which keeps
    // every place taken does not also take every place that frees. An address's share counts only
    // its links that stand as high as the newcomer: beyond it, the newcomer waits for that
    // address's own to be answered or given up, so one address never pushes out another's links
    // that stand as high.
    static constexpr size_t kMaxHalfOpen = 4096;
    static constexpr size_t kMaxHalfOpenPerSource = kMaxHalfOpen / 4;
    static constexpr uint32_t kHalfOpenHold = 1000;

private:
    // How a half-open link's client stands: one for its address and port, and one for its address,
    // of which the port lately gave up or turned away no half-open link, and two more when a link
    // of its address lately answered; kTopStanding with all of them.
    static constexpr uint8_t kTopStanding = 4;
    struct DatagramLink {
        std::unique_ptr<UdpClientLink> link;
        uint8_t standing;
    };
    using DatagramLinks = std::unordered_map<uint64_t, DatagramLink>;

    uint16_t portOf(ClientLink::Transport transport) const;
    void receiveDatagrams();
    // The sender's link; a new one only once the handshake admits the sender, else none.
    UdpClientLink* datagramLinkFor(const sockaddr_in& sender, const uint8_t* datagram, size_t length);
    // Lets go of a link that ended, for the reason it ended, or for `end` where the port ends it.
    void letGoDatagramLink(DatagramLinks::iterator link, std::optional<LinkEnd> end = std::nullopt);
    void dropDatagramLink(DatagramLinks::iterator link);
    void countEnd(const ClientLink& link, std::optional<LinkEnd> end);
    uint8_t standingOf(uint64_t key) const;
    void recordGivenUp(uint64_t key);
    // Whether a half-open link from the address fits, once the oldest half-open link has given way
    // where it may.
    bool roomForHalfOpen(uint32_t source, uint8_t standing);
    // Counts a link that is no longer half-open.
    void halfOpenEnded(uint64_t key, uint8_t standing);
    struct Opened;
    // Passes over the oldest links of `order` that are no longer half-open; with `evictAfter`,
    // also lets go of the oldest that still is, once it has been half-open that long.
    void trimHalfOpen(std::deque<Opened>& order, std::optional<uint32_t> evictAfter);
    void acceptConnections();
    void takeReadyStreams();
    void sweepDatagramLinks(size_t part, size_t parts);
    void sweepStreamLinks(size_t part, size_t parts);
    void servicePending();
    void closeStreams();
    // Sends from `from` (host order), or as the socket's route picks for INADDR_ANY.
    void sendDatagram(const sockaddr_in& receiver, uint32_t from, const uint8_t* bytes, size_t length);

    const Cloud::Platform::TickClock& clock_;
    LinkPlaces& places_;
    ReadBudget& readBudget_;
    UnreadBound& unreadBound_;
    ClientLink::MessageHandler onMessage_;
    ClosedHandler onClosed_;
    DatagramFilter datagramFilter_;
    LinkEnds* ends_ = nullptr;
    std::string server_;
    Listening listening_;
    Cloud::Wire::Internal::EndpointSocket udp_;
    Cloud::Wire::Internal::EnetHandshake handshake_{clock_};
    ServerSocket tcp_;
    // Watches the listening socket and every TCP link's socket.
    int events_ = -1;
    // What the links send during a step or relay, sent at its end.
    OutgoingDatagrams outgoing_;
    // By the client's address and port.
    DatagramLinks udpLinks_;
    size_t halfOpen_ = 0;
    // By address, how many of its half-open links stand at each level.
    std::unordered_map<uint32_t, std::array<size_t, kTopStanding + 1>> halfOpenBySource_;
    // The links in the order they were opened, oldest first; those answered or gone since are
    // passed over.
    struct Opened {
        uint64_t key;
        const UdpClientLink* link;
        uint32_t at;
    };
    std::deque<Opened> opened_;
    // Those of them that stood below a newcomer, by their standing.
    std::array<std::deque<Opened>, kTopStanding> openedBelow_;
    GivenUpRecord givenUpSources_;
    GivenUpRecord givenUpClients_;
    // The addresses whose links lately answered, kept as the given-up ones are.
    GivenUpRecord answeredSources_;
    std::unordered_map<ClientLink*, std::unique_ptr<TcpClientLink>> tcpLinks_;
    // The links with something to deliver or send since they were last serviced.
    std::vector<ClientLink*> pending_;
    // The TCP links a service left busy, serviced again at the next step.
    std::unordered_set<ClientLink*> busyStreams_;
    // The links a sweep or service found closed, let go of after it.
    std::vector<uint64_t> closing_;
    Cloud::Wire::Internal::EnetEndpoint::EncryptedCounts closedCounts_;
    std::vector<ClientLink*> closingStreams_;
    // Whether a UDP link was found busy in the current sweep round (or by a service since it
    // began), and in the last one.
    bool busySeen_ = false;
    bool busyLastRound_ = false;
};

}  // namespace RoomServer
