#include "roomserver/ServerPort.h"

#include <arpa/inet.h>
#include <sys/epoll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <numeric>

namespace RoomServer {

namespace {

uint64_t addressKeyOf(const sockaddr_in& address)
{
    return (static_cast<uint64_t>(ntohl(address.sin_addr.s_addr)) << 16) | ntohs(address.sin_port);
}

// The address of a UDP link's key.
uint32_t sourceOf(uint64_t key)
{
    return static_cast<uint32_t>(key >> 16);
}

Peer peerOf(const sockaddr_in& address)
{
    return Peer{ntohl(address.sin_addr.s_addr), ntohs(address.sin_port)};
}

// Calls `visit` with each entry of one part of the map's buckets; an entry moves between parts
// only when the map grows.
template <class Map, class Visit>
void visitPart(Map& map, size_t part, size_t parts, Visit visit)
{
    const size_t buckets = map.bucket_count();
    for (size_t bucket = buckets * part / parts; bucket < buckets * (part + 1) / parts; ++bucket) {
        for (auto it = map.begin(bucket); it != map.end(bucket); ++it) {
            visit(it->first, it->second);
        }
    }
}

// The address of this machine an accepted connection came in on.
uint32_t reachedOn(int socket)
{
    sockaddr_in local{};
    socklen_t length = sizeof local;
    return ::getsockname(socket, reinterpret_cast<sockaddr*>(&local), &length) == 0 ? ntohl(local.sin_addr.s_addr)
                                                                                    : INADDR_LOOPBACK;
}

void watch(int events, int socket, void* tag)
{
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.ptr = tag;
    ::epoll_ctl(events, EPOLL_CTL_ADD, socket, &event);
}

}  // namespace

ServerPort::ServerPort(const Cloud::Platform::TickClock& clock, LinkPlaces& places, ReadBudget& readBudget,
                       UnreadBound& unreadBound, ClientLink::MessageHandler onMessage, ClosedHandler onClosed,
                       Listening listening)
    : clock_(clock),
      places_(places),
      readBudget_(readBudget),
      unreadBound_(unreadBound),
      onMessage_(std::move(onMessage)),
      onClosed_(std::move(onClosed)),
      listening_(std::move(listening)),
      udp_(listening_.port, listening_.address),
      tcp_(listening_.port, listening_.address),
      events_(::epoll_create1(EPOLL_CLOEXEC))
{
    if (events_ >= 0 && tcp_.valid()) {
        watch(events_, tcp_.handle(), &tcp_);
    }
}

ServerPort::~ServerPort()
{
    if (events_ >= 0) {
        ::close(events_);
    }
}

std::string ServerPort::address(ClientLink::Transport transport) const
{
    const uint32_t host = listening_.address == INADDR_ANY ? INADDR_LOOPBACK : listening_.address;
    return dottedAddress(host) + ":" + std::to_string(portOf(transport));
}

std::string ServerPort::addressFor(const ClientLink& link) const
{
    const std::string host = listening_.announce.empty() ? dottedAddress(link.reached()) : listening_.announce;
    return host + ":" + std::to_string(portOf(link.transport()));
}

uint16_t ServerPort::portOf(ClientLink::Transport transport) const
{
    return transport == ClientLink::Transport::Udp ? udp_.port() : tcp_.port();
}

bool ServerPort::idle() const
{
    return pending_.empty() && busyStreams_.empty() && !busySeen_ && !busyLastRound_;
}

void ServerPort::step(size_t part, size_t parts, Arrivals arrivals)
{
    // What arrived is relayed before the sweep, so that it does not wait behind a thousand links.
    // New connections are among the arrivals: the watch reports the listening socket.
    relay(arrivals);
    sweepDatagramLinks(part, parts);
    sweepStreamLinks(part, parts);
    for (ClientLink* link : busyStreams_) {
        pending_.push_back(link);
    }
    busyStreams_.clear();
    // What the links' messages and closings queued for links serviced before them.
    servicePending();
    closeStreams();
    servicePending();
    outgoing_.send(udp_.handle());
}

void ServerPort::relay(Arrivals arrivals)
{
    if (arrivals.datagrams) {
        receiveDatagrams();
    }
    if (arrivals.streams) {
        takeReadyStreams();
    }
    servicePending();
    closeStreams();
    outgoing_.send(udp_.handle());
}

void ServerPort::servicePending()
{
    // Servicing one link may queue messages for others, which join the list.
    for (size_t i = 0; i < pending_.size(); ++i) {
        ClientLink& link = *pending_[i];
        link.service();
        // Whoever's first message is arriving is logging in, however many pieces it comes in.
        if (!link.loggedIn() && link.messageUnderWay()) {
            places_.settle(link, LinkPlaces::Standing::Talking);
        }
        if (link.transport() == ClientLink::Transport::Udp) {
            busySeen_ = busySeen_ || link.busy();
        } else if (link.closed()) {
            closingStreams_.push_back(&link);
        } else if (link.busy()) {
            busyStreams_.insert(&link);
        }
    }
    pending_.clear();
}

void ServerPort::receiveDatagrams()
{
    size_t length = 0;
    for (size_t taken = 0; taken < kDatagramsPerRelay; ++taken) {
        uint8_t* datagram = udp_.receive(length);
        if (datagram == nullptr) {
            return;
        }
        const sockaddr_in sender = udp_.sender();
        UdpClientLink* link = datagramLinkFor(sender, datagram, length);
        if (link == nullptr) {
            continue;
        }
        const auto entry = udpLinks_.find(addressKeyOf(sender));
        const bool answered = link->answered();
        link->receive(datagram, length);
        if (!answered && link->answered()) {
            halfOpenEnded(entry->first, entry->second.standing);
            answeredSources_.gaveUp(sourceOf(entry->first), clock_.now());
            // Its client is there: it takes a place, or it is given up, the service being full.
            places_.seat(*link);
        }
        // Only a connect opens a link; anything else from an unknown address is dropped, as is a
        // link the service has no place for, before it delivers anything, and one it gave up.
        if (!link->connected()) {
            letGoDatagramLink(entry);
        }
    }
}

UdpClientLink* ServerPort::datagramLinkFor(const sockaddr_in& sender, const uint8_t* datagram, size_t length)
{
    const uint64_t key = addressKeyOf(sender);
    if (const auto found = udpLinks_.find(key); found != udpLinks_.end()) {
        return found->second.link.get();
    }
    // A new sender is only answered until its next datagram shows that it got the answer: a
    // connect from a forged address costs no link.
    // Answered from the address it came to, which its client's connected socket takes answers from.
    const uint32_t from = listening_.address == INADDR_ANY ? udp_.receivedOn() : INADDR_ANY;
    const auto reply = [this, &sender, from](const uint8_t* bytes, size_t size) {
        sendDatagram(sender, from, bytes, size);
    };
    const uint32_t source = sourceOf(key);
    if (!handshake_.admits(key, datagram, length, reply)) {
        return nullptr;
    }
    const uint8_t standing = standingOf(key);
    if (!roomForHalfOpen(source, standing)) {
        // Turned away, it stands with the links given up when it comes again: a crowd's clients
        // that find no place do not look like newcomers next time. A client of an address whose
        // clients answer still stands above them.
        recordGivenUp(key);
        return nullptr;
    }
    auto link = std::make_unique<UdpClientLink>(
        clock_, [this, sender, from](const uint8_t* bytes, size_t size) { sendDatagram(sender, from, bytes, size); });
    link->setMessageHandler(onMessage_);
    link->setPendingHandler([this](ClientLink& pending) { pending_.push_back(&pending); });
    link->setUnreadBound(&unreadBound_);
    link->setPeer(peerOf(sender));
    link->setReached(udp_.receivedOn());
    ++halfOpen_;
    ++halfOpenBySource_[source][standing];
    opened_.push_back({key, link.get(), link->openedAt()});
    if (standing < kTopStanding) {
        openedBelow_[standing].push_back(opened_.back());
    }
    return udpLinks_.emplace(key, DatagramLink{std::move(link), standing}).first->second.link.get();
}

void ServerPort::recordGivenUp(uint64_t key)
{
    givenUpClients_.gaveUp(key, clock_.now());
    givenUpSources_.gaveUp(sourceOf(key), clock_.now());
}

uint8_t ServerPort::standingOf(uint64_t key) const
{
    const uint32_t now = clock_.now();
    return static_cast<uint8_t>((givenUpClients_.remembers(key, now) ? 0 : 1) +
                                (givenUpSources_.remembers(sourceOf(key), now) ? 0 : 1) +
                                (answeredSources_.remembers(sourceOf(key), now) ? 2 : 0));
}

bool ServerPort::roomForHalfOpen(uint32_t source, uint8_t standing)
{
    if (const auto own = halfOpenBySource_.find(source); own != halfOpenBySource_.end()) {
        size_t asHigh = 0;
        for (size_t level = standing; level <= kTopStanding; ++level) {
            asHigh += own->second[level];
        }
        if (asHigh >= kMaxHalfOpenPerSource) {
            return false;
        }
    }
    // However fast the others churn, a newcomer takes a place at once from the links that stand
    // lower, the lowest first.
    for (uint8_t lower = 0; lower < standing && halfOpen_ >= kMaxHalfOpen; ++lower) {
        trimHalfOpen(openedBelow_[lower], 0);
    }
    if (halfOpen_ >= kMaxHalfOpen) {
        trimHalfOpen(opened_, kHalfOpenHold);
    }
    return halfOpen_ < kMaxHalfOpen;
}

size_t ServerPort::halfOpenOf(uint32_t source) const
{
    const auto own = halfOpenBySource_.find(source);
    return own == halfOpenBySource_.end() ? 0 : std::accumulate(own->second.begin(), own->second.end(), size_t{0});
}

void ServerPort::halfOpenEnded(uint64_t key, uint8_t standing)
{
    --halfOpen_;
    const auto own = halfOpenBySource_.find(sourceOf(key));
    if (own == halfOpenBySource_.end()) {
        return;
    }
    --own->second[standing];
    if (std::all_of(own->second.begin(), own->second.end(), [](size_t count) { return count == 0; })) {
        halfOpenBySource_.erase(own);
    }
}

void ServerPort::trimHalfOpen(std::deque<Opened>& order, std::optional<uint32_t> evictAfter)
{
    while (!order.empty()) {
        const auto [key, opened, at] = order.front();
        const auto link = udpLinks_.find(key);
        // A link opened later under the same address may have been given the same memory.
        const bool halfOpen = link != udpLinks_.end() && link->second.link.get() == opened &&
                              opened->openedAt() == at && !opened->answered();
        if (halfOpen && (!evictAfter || clock_.now() - at < *evictAfter)) {
            return;
        }
        order.pop_front();
        if (halfOpen) {
            letGoDatagramLink(link, LinkEnd::HalfOpenGaveWay);
            return;
        }
    }
}

void ServerPort::countEnd(const ClientLink& link, std::optional<LinkEnd> end)
{
    if (ends_ != nullptr && end) {
        ends_->record(*end, server_, link.transport() == ClientLink::Transport::Udp ? "udp" : "tcp", link.peer(),
                      link.successor());
    }
}

void ServerPort::letGoDatagramLink(DatagramLinks::iterator link, std::optional<LinkEnd> end)
{
    UdpClientLink& gone = *link->second.link;
    gone.farewell();
    countEnd(gone, end ? end : gone.ended());
    onClosed_(gone);
    dropDatagramLink(link);
}

void ServerPort::dropDatagramLink(DatagramLinks::iterator link)
{
    UdpClientLink* gone = link->second.link.get();
    closedCounts_ += gone->encryptedCounts();
    if (!gone->answered()) {
        halfOpenEnded(link->first, link->second.standing);
        recordGivenUp(link->first);
    }
    places_.leave(*gone);
    // A stray datagram's link goes as soon as it came.
    const auto dropLast = [gone](std::deque<Opened>& order) {
        if (!order.empty() && order.back().link == gone) {
            order.pop_back();
        }
    };
    dropLast(opened_);
    std::for_each(openedBelow_.begin(), openedBelow_.end(), dropLast);
    // A link that closed in this batch may already wait to be serviced.
    std::erase(pending_, gone);
    udpLinks_.erase(link);
}

void ServerPort::sendDatagram(const sockaddr_in& receiver, uint32_t from, const uint8_t* bytes, size_t length)
{
    if (!datagramFilter_) {
        outgoing_.add(udp_.handle(), receiver, from, bytes, length);
        return;
    }
    std::vector<uint8_t> datagram(bytes, bytes + length);
    datagramFilter_(datagram);
    outgoing_.add(udp_.handle(), receiver, from, datagram.data(), datagram.size());
}

void ServerPort::acceptConnections()
{
    for (size_t accepted = 0; accepted < kConnectionsPerStep; ++accepted) {
        sockaddr_in client{};
        const int socket = tcp_.accept(client);
        if (socket < 0) {
            return;
        }
        auto link = std::make_unique<TcpClientLink>(clock_, socket, &readBudget_);
        link->setPeer(peerOf(client));
        link->setReached(listening_.address == INADDR_ANY ? reachedOn(socket) : listening_.address);
        if (!places_.seat(*link)) {
            countEnd(*link, link->ended());
            continue;  // the link closes its socket as it goes
        }
        link->setMessageHandler(onMessage_);
        link->setPendingHandler([this](ClientLink& pending) { pending_.push_back(&pending); });
        link->setUnreadBound(&unreadBound_);
        watch(events_, socket, link.get());
        // Its first bytes may have come before it was watched.
        pending_.push_back(link.get());
        ClientLink* key = link.get();
        tcpLinks_.emplace(key, std::move(link));
    }
}

void ServerPort::takeReadyStreams()
{
    std::array<epoll_event, 256> events{};
    const int ready = ::epoll_wait(events_, events.data(), static_cast<int>(events.size()), 0);
    for (int i = 0; i < ready; ++i) {
        void* tag = events[static_cast<size_t>(i)].data.ptr;
        if (tag == &tcp_) {
            acceptConnections();
        } else {
            pending_.push_back(static_cast<ClientLink*>(tag));
        }
    }
}

void ServerPort::sweepDatagramLinks(size_t part, size_t parts)
{
    if (part == 0) {
        busyLastRound_ = busySeen_;
        busySeen_ = false;
    }
    visitPart(udpLinks_, part, parts, [this](uint64_t key, const DatagramLink& entry) {
        UdpClientLink& link = *entry.link;
        link.service();
        busySeen_ = busySeen_ || link.busy();
        if (link.closed()) {
            closing_.push_back(key);
        }
    });
    for (const uint64_t key : closing_) {
        letGoDatagramLink(udpLinks_.find(key));
    }
    closing_.clear();
    trimHalfOpen(opened_, std::nullopt);
    for (std::deque<Opened>& order : openedBelow_) {
        trimHalfOpen(order, std::nullopt);
    }
}

Cloud::Wire::Internal::EnetEndpoint::EncryptedCounts ServerPort::encryptedCounts() const
{
    Cloud::Wire::Internal::EnetEndpoint::EncryptedCounts counts = closedCounts_;
    for (const auto& entry : udpLinks_) {
        counts += entry.second.link->encryptedCounts();
    }
    return counts;
}

void ServerPort::sweepStreamLinks(size_t part, size_t parts)
{
    // Quiet TCP links are only looked at: what they receive wakes them.
    visitPart(tcpLinks_, part, parts, [this](ClientLink* key, const std::unique_ptr<TcpClientLink>& link) {
        if (link->closed()) {
            closingStreams_.push_back(key);
        }
    });
    closeStreams();
}

void ServerPort::endAll(LinkEnd why)
{
    for (const auto& entry : udpLinks_) {
        entry.second.link->giveUp(why);
        countEnd(*entry.second.link, why);
    }
    for (const auto& entry : tcpLinks_) {
        entry.second->giveUp(why);
        countEnd(*entry.second, why);
    }
    outgoing_.send(udp_.handle());
}

void ServerPort::closeStreams()
{
    for (ClientLink* link : closingStreams_) {
        const auto it = tcpLinks_.find(link);
        if (it == tcpLinks_.end()) {
            continue;  // found closed twice
        }
        countEnd(*link, link->ended());
        onClosed_(*link);
        std::erase(pending_, link);
        busyStreams_.erase(link);
        places_.leave(*link);
        tcpLinks_.erase(it);  // its socket leaves the watch as it closes
    }
    closingStreams_.clear();
}

}  // namespace RoomServer
