#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace RoomServer {

// Why a link ended: the client's doing, or which of the service's rules ended it.
enum class LinkEnd : uint8_t {
    // The client closed the link, or its connection failed.
    ClientGone,
    // A UDP client never answered the answer to its connect.
    Unanswered,
    // A UDP link that was still half-open gave its half-open place to a newcomer.
    HalfOpenGaveWay,
    // The client had not logged in by its deadline.
    LoginDeadline,
    // The client sent nothing, or acknowledged nothing it was sent, for too long.
    Silence,
    // The client sent what the protocol does not allow: a frame too long, too much before its
    // login, a datagram that opened no connection.
    Protocol,
    // The link gave its place to a newcomer, every place being taken and it over its patience.
    GaveWay,
    // A newcomer found every place taken and nobody over its patience.
    ServiceFull,
    // A newcomer's address held as many places as one address may.
    AddressFull,
    // Its player came back through a new link, which took its place in the room.
    Replaced,
    // The client left more unread than a link, or all the service's links, may hold.
    Unread,
    // The service took back what it lent for a large message the client sent too slowly.
    ReadLoanTakenBack,
    // The service stopped.
    ServiceStopped,
};

inline constexpr size_t kLinkEnds = static_cast<size_t>(LinkEnd::ServiceStopped) + 1;

// How the end is told in the service's summary and log.
std::string_view describe(LinkEnd end);

// The reason a client is given in the service's disconnect (a UDP command, a TCP message), which it
// reports as its own status: none where the client is gone or never answered, where the address
// may not be its own.
std::optional<uint8_t> disconnectReason(LinkEnd end);

// A client's IPv4 address and port, in host order.
struct Peer {
    uint32_t address = 0x7F000001;
    uint16_t port = 0;

    // Whether the address is one of this machine's own, 127.0.0.0/8.
    bool loopback() const { return (address >> 24) == 127; }
    std::string text() const;
};

// The ends of the service's links by reason, and a line for each to a log when one is set.
class LinkEnds {
public:
    using Log = std::function<void(const std::string& line)>;

    void setLog(Log log) { log_ = std::move(log); }
    // A link of a server (its name: "name", "master", "game") over a transport ended; `to` is who
    // took its place, if anyone did.
    void record(LinkEnd end, std::string_view server, std::string_view transport, const Peer& peer,
                const std::optional<Peer>& to = std::nullopt);
    uint64_t count(LinkEnd end) const { return counts_[static_cast<size_t>(end)]; }
    // "links ended: client gone 12, silence 3, ..." with every reason, counted or not.
    std::string summary() const;

private:
    std::array<uint64_t, kLinkEnds> counts_{};
    Log log_;
};

}  // namespace RoomServer
