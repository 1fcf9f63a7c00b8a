#pragma once

#include <cstddef>

namespace RoomServer {

// What the service's TCP links may hold, all together, of the large messages their clients are
// sending, beyond the few kilobytes each holds of its own: a link borrows from it to read such a
// message and pays back as the message is taken. While it is spent, a link leaves what more has
// come in its socket, so that however many clients send large messages at once, the service holds
// a bounded number of their bytes; the rest waits with the clients.
class ReadBudget {
public:
    static constexpr size_t kBytes = 32u << 20;

    explicit ReadBudget(size_t bytes = kBytes) : left_(bytes) {}
    ReadBudget(const ReadBudget&) = delete;
    ReadBudget& operator=(const ReadBudget&) = delete;

    bool borrow(size_t bytes)
    {
        if (bytes > left_) {
            return false;
        }
        left_ -= bytes;
        return true;
    }
    void repay(size_t bytes) { left_ += bytes; }
    size_t left() const { return left_; }

private:
    size_t left_;
};

}  // namespace RoomServer
