/*
 * Lends bytes of a fixed budget to links reading large messages, one loan for each link. borrow
 * takes from left_, received records progress, by which slow loans are found, and repay gives the
 * bytes back.
 */
#include "roomserver/ReadBudget.h"

#include "roomserver/TcpClientLink.h"

namespace RoomServer {

bool ReadBudget::borrow(TcpClientLink& link, size_t bytes, uint32_t now, bool atPace)
{
    // The turn's own link clears it before asking, so what was kept doesn't count against it; if
    // it falls short again at pace, the turn is set anew.
    if (turn_ && (turn_->link == &link || now - turn_->asked > kTurnHold)) {
        turn_.reset();
    }
    const size_t kept = turn_ ? turn_->bytes : 0;
    // With 10 MB left and 8 kept for the turn, another link gets 2 MB but not 3.
    while (bytes + kept > left_) {
        TcpClientLink* slowLink = atPace ? oldestSlow(now) : nullptr;
        if (slowLink == nullptr) {
            if (atPace && !turn_) {
                turn_ = Turn{&link, bytes, now};
            }
            return false;
        }
        // Repaying first erases the loan, so each round frees its bytes and finds another loan.
        repay(*slowLink);
        slowLink->loseLoan();
    }
    left_ -= bytes;
    loans_[&link] = Loan{bytes, 0, now};
    return true;
}

void ReadBudget::received(const TcpClientLink& link, size_t bytes)
{
    if (const auto loan = loans_.find(const_cast<TcpClientLink*>(&link)); loan != loans_.end()) {
        loan->second.received += bytes;
    }
}

void ReadBudget::repay(const TcpClientLink& link)
{
    if (const auto loan = loans_.find(const_cast<TcpClientLink*>(&link)); loan != loans_.end()) {
        left_ += loan->second.bytes;
        loans_.erase(loan);
    }
}

bool ReadBudget::slow(const Loan& loan, uint32_t now) const
{
    const uint32_t lent = now - loan.since;
    // A loan 1250 ms old is judged over 1000 ms: below 1048576 bytes received, it is slow.
    return lent > kGrace && !atPace(loan.received, lent - kGrace);
}

TcpClientLink* ReadBudget::oldestSlow(uint32_t now) const
{
    TcpClientLink* oldest = nullptr;
    uint32_t oldestLent = 0;
    for (const auto& [link, loan] : loans_) {
        if (slow(loan, now) && (oldest == nullptr || now - loan.since > oldestLent)) {
            oldest = link;
            oldestLent = now - loan.since;
        }
    }
    return oldest;
}

}  // namespace RoomServer
