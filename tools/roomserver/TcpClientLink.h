#pragma once

#include <optional>
#include <span>
#include <vector>

#include "cloud/platform/TickClock.h"
#include "roomserver/ClientLink.h"
#include "roomserver/ReadBudget.h"

namespace RoomServer {

// A client over TCP: the stream is cut into the client's units, a 5-byte ping (answered at once
// with the service's time and the client's tick) or a frame of a 7-byte header and a message.
// The first message is the init request, answered by the link itself. A service reads and takes a
// bounded number of units and bytes, and none while much of what was sent to the client is still
// unread, so that one client's stream of requests cannot keep the service from the others; a
// client that leaves far too much unread is given up, and what it leaves counts against the
// service's UnreadBound. It holds a few kilobytes of the stream of its own; a larger unit it reads
// once the service's ReadBudget lends it the rest, which it pays back when the unit is taken, and
// meanwhile it waits on the service, which is no silence of the client; a client that sends such a
// unit at a trickle while others wait loses the loan, and its link ends. Before its client has
// logged in, it takes no more than a login needs.
class TcpClientLink : public ClientLink {
public:
    // Takes the connected, non-blocking socket (-1 for a link fed only through consume), and the
    // budget it borrows from to read large units (none: it reads them whole however large).
    TcpClientLink(const Cloud::Platform::TickClock& clock, int socket, ReadBudget* budget = nullptr);
    TcpClientLink(const TcpClientLink&) = delete;
    TcpClientLink& operator=(const TcpClientLink&) = delete;
    ~TcpClientLink() override;

    // Takes bytes of the client's stream; a unit may come in any number of pieces. Units beyond
    // the service's share wait for the next service.
    void consume(const uint8_t* bytes, size_t length);
    // The bytes waiting to be written.
    std::span<const uint8_t> pending() const { return std::span(outgoing_).subspan(written_); }

    Transport transport() const override { return Transport::Tcp; }
    void send(const uint8_t* bytes, size_t length) override;
    void service() override;
    uint32_t silence() const override { return clock_.now() - lastUnit_; }
    // The service took back what it lent the link for the unit it is reading, which the client
    // sends too slowly while others wait: the link ends.
    void loseLoan();
    bool busy() const override { return unread() > 0 || heldBack_; }
    bool messageUnderWay() const override
    {
        return initAnswered_ && taken_ < incoming_.size() && incoming_[taken_] != kPingMark;
    }
    bool caughtUp() const override { return unread() == 0; }
    // The socket, for waiting until the client sends (-1 when fed through consume).
    int handle() const { return socket_; }

    static constexpr uint8_t kPingMark = 0xF0;
    static constexpr size_t kPingSize = 5;
    // Units one service takes at most, and bytes it reads and takes at most (though at least
    // one unit, when it is whole).
    static constexpr int kUnitsPerService = 64;
    static constexpr size_t kBytesPerService = 64u << 10;
    // Unread bytes beyond which no more units are taken, and beyond which the client is given up.
    static constexpr size_t kUnreadPause = 4u << 20;
    static constexpr size_t kUnreadLimit = 64u << 20;
    // Bytes of the client's stream the link holds without borrowing.
    static constexpr size_t kOwnBytes = 8u << 10;

protected:
    std::optional<LinkEnd> endedOnItsOwn() const override;
    void onGivenUp(LinkEnd why) override;

private:
    void receive();
    void flush();
    // Takes units while the limits allow.
    void takeUnits();
    bool mayTake() const { return !end_ && unitsLeft_ > 0 && bytesLeft_ > 0 && unread() < kUnreadPause; }
    // Takes the unit at the front of the incoming bytes; false when it is not whole yet.
    bool takeUnit();
    size_t unread() const { return outgoing_.size() - written_; }
    void answerPing(const uint8_t* ping);
    // How many of `wanted` bytes the link may read now, its own and what it borrowed for the unit
    // at the front.
    size_t roomToRead(size_t wanted);
    void startUnit();
    void borrowForUnit();
    // Pays back what the unit at the front was lent, once it is taken.
    void repay();

    const Cloud::Platform::TickClock& clock_;
    int socket_;
    ReadBudget* budget_;
    size_t borrowed_ = 0;
    // When the link opened: the ping answers' time counts from it.
    uint32_t timeBase_;
    // Silence is counted from the last whole unit, so that a client trickling out a unit a byte at
    // a time goes the way of one that says nothing.
    uint32_t lastUnit_;
    // When the first bytes of the unit at the front came, whether the link's own bytes of it have
    // since come, and whether they came at a client's pace.
    uint32_t unitSince_;
    bool ownBytesFull_ = false;
    bool unitAtPace_ = false;
    // Both buffers are used from an offset and compacted once half is used, so that taking many
    // small pieces costs no more than their bytes.
    std::vector<uint8_t> incoming_;
    size_t taken_ = 0;
    std::vector<uint8_t> outgoing_;
    size_t written_ = 0;
    int unitsLeft_ = kUnitsPerService;
    size_t bytesLeft_ = kBytesPerService;
    // Whole units may wait in the incoming bytes for the next service.
    bool heldBack_ = false;
    bool initAnswered_ = false;
    // Why the stream ended, once it did: nothing more is read or written.
    std::optional<LinkEnd> end_;
    bool servicing_ = false;
};

}  // namespace RoomServer
