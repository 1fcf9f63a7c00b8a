#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <unordered_map>

namespace RoomServer {

class TcpClientLink;

// What the service's TCP links may hold, all together, of the large messages their clients are
// sending, beyond the few kilobytes each holds of its own: a link borrows from it to read such a
// message and pays back as the message is taken. While it is spent, a link leaves what more has
// come in its socket, so that however many clients send large messages at once, the service holds
// a bounded number of their bytes; the rest waits with the clients. A loan is kept only while its
// message comes at a client's pace: one whose bytes have come slower than kSlowBytesPerSecond since
// kGrace after it was lent is taken back when a link whose own message comes at that pace finds the
// budget spent, the oldest first, and its link ends. The first such link that still finds too
// little has its turn: what comes free is kept for it until it has all it needs, so that smaller
// messages do not take each piece before it adds up. So clients that trickle large messages hold
// the budget only while nobody else needs it and cannot take it from each other, and a player's
// large message waits only for those that still come.
class ReadBudget {
public:
    static constexpr size_t kBytes = 32u << 20;
    static constexpr size_t kSlowBytesPerSecond = 1u << 20;
    static constexpr uint32_t kGrace = 250;
    // How long a turn is kept for a link that asks no more: one waiting asks at every service.
    static constexpr uint32_t kTurnHold = 100;

    explicit ReadBudget(size_t bytes = kBytes) : left_(bytes) {}
    ReadBudget(const ReadBudget&) = delete;
    ReadBudget& operator=(const ReadBudget&) = delete;

    // Whether that many bytes in that many milliseconds came at a client's pace.
    static bool atPace(size_t bytes, uint32_t milliseconds)
    {
        return uint64_t{bytes} * 1000 >= uint64_t{milliseconds} * kSlowBytesPerSecond;
    }

    // Lends the link that many bytes for the message it reads, taking back slow loans while the
    // budget is short when the link's own message came at a client's pace; false when it stays
    // short. `now` is the links' clock's.
    bool borrow(TcpClientLink& link, size_t bytes, uint32_t now, bool atPace);
    // The link read that many more bytes of the message it borrowed for.
    void received(const TcpClientLink& link, size_t bytes);
    // The link pays back all it was lent; nothing when it holds no loan.
    void repay(const TcpClientLink& link);
    size_t left() const { return left_; }

private:
    struct Loan {
        size_t bytes;
        size_t received;
        uint32_t since;
    };

    struct Turn {
        const TcpClientLink* link;
        size_t bytes;
        uint32_t asked;
    };

    bool slow(const Loan& loan, uint32_t now) const;
    // The oldest slow loan's link; none when no loan is slow.
    TcpClientLink* oldestSlow(uint32_t now) const;

    size_t left_;
    std::unordered_map<TcpClientLink*, Loan> loans_;
    std::optional<Turn> turn_;
};

}  // namespace RoomServer
