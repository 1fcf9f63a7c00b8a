#pragma once

#include <algorithm>
#include <cstdint>
#include <deque>
#include <functional>
#include <random>
#include <utility>
#include <vector>

#include "cloud/common/JString.h"
#include "cloud/platform/TickClock.h"
#include "cloud/wire/WireConnect.h"
#include "cloud/wire/WireConnectListener.h"

namespace Cloud::Wire::Testing {

using Bytes = std::vector<uint8_t>;

// Datagrams between a client and a server in memory, on a hand-driven clock: each direction
// delays them, and can drop, duplicate and reorder them from a seeded generator.
class FakeLink {
public:
    struct Faults {
        double loss = 0;
        double duplicate = 0;
        // A datagram held back behind the next ones by up to `reorderSpan` milliseconds.
        double reorder = 0;
        uint32_t reorderSpan = 20;
    };

    explicit FakeLink(const Platform::TickClock& clock, uint32_t seed = 1) : clock_(clock), random_(seed) {}

    void setOneWayDelay(uint32_t milliseconds) { delay_ = milliseconds; }
    void setFaults(const Faults& faults) { faults_ = faults; }
    // Everything the client sends is lost while set.
    void cutClientToServer(bool cut) { cut_ = cut; }

    void clientSends(const uint8_t* bytes, size_t length)
    {
        sentByClient.emplace_back(bytes, bytes + length);
        if (!cut_) {
            carry(toServer_, bytes, length);
        }
    }
    void serverSends(const uint8_t* bytes, size_t length) { carry(toClient_, bytes, length); }

    std::vector<Bytes> dueAtServer() { return takeDue(toServer_); }
    std::vector<Bytes> dueAtClient() { return takeDue(toClient_); }

    // Every datagram the client handed over, lost or not.
    std::vector<Bytes> sentByClient;

private:
    struct InFlight {
        uint32_t due;
        uint64_t order;
        Bytes bytes;
    };

    void carry(std::vector<InFlight>& direction, const uint8_t* bytes, size_t length)
    {
        std::uniform_real_distribution<double> chance(0, 1);
        if (chance(random_) < faults_.loss) {
            return;
        }
        const int copies = chance(random_) < faults_.duplicate ? 2 : 1;
        for (int i = 0; i < copies; ++i) {
            uint32_t due = clock_.now() + delay_;
            if (chance(random_) < faults_.reorder) {
                due += 1 + static_cast<uint32_t>(random_() % faults_.reorderSpan);
            }
            direction.push_back({due, order_++, Bytes(bytes, bytes + length)});
        }
    }

    std::vector<Bytes> takeDue(std::vector<InFlight>& direction)
    {
        const uint32_t now = clock_.now();
        std::stable_sort(direction.begin(), direction.end(),
                         [](const InFlight& a, const InFlight& b) { return a.due != b.due ? a.due < b.due : a.order < b.order; });
        std::vector<Bytes> due;
        auto it = direction.begin();
        for (; it != direction.end() && static_cast<int32_t>(now - it->due) >= 0; ++it) {
            due.push_back(std::move(it->bytes));
        }
        direction.erase(direction.begin(), it);
        return due;
    }

    const Platform::TickClock& clock_;
    std::mt19937 random_;
    Faults faults_;
    uint32_t delay_ = 0;
    bool cut_ = false;
    uint64_t order_ = 0;
    std::vector<InFlight> toServer_;
    std::vector<InFlight> toClient_;
};

// The client's end of a FakeLink as a connection: connected on the first service after a start,
// every send finished at the next service, then the datagrams due are handed over.
class FakeConnection : public Internal::WireConnect {
public:
    FakeConnection(Internal::WireConnectListener& listener, FakeLink& link) : WireConnect(listener), link_(link) {}

    void serviceConnection() override
    {
        if (starting_) {
            starting_ = false;
            open_ = true;
            listener_.onConnect(0);
        }
        if (!open_) {
            return;
        }
        if (sendPending_) {
            sendPending_ = false;
            listener_.onSendFinished(std::exchange(sendError, 0));
        }
        for (Bytes& datagram : link_.dueAtClient()) {
            if (open_) {
                listener_.onReceiveData(datagram.data(), static_cast<int>(datagram.size()), 0);
            }
        }
    }
    bool startConnection(const Common::JString& address, const Common::JString&) override
    {
        ++starts;
        starting_ = address.length() > 0;
        return starting_;
    }
    void stopConnection() override { open_ = starting_ = false; }
    int sendBuffer(const uint8_t* bytes, int length) override
    {
        if (!open_) {
            return Internal::ConnectAnswer::NoSocket;
        }
        link_.clientSends(bytes, static_cast<size_t>(length));
        sendPending_ = true;
        return Internal::ConnectAnswer::Done;
    }
    int64_t getBytesSent() const override { return 0; }
    int64_t getBytesReceived() const override { return 0; }
    bool isIPv6() const override { return false; }
    // Another address of the server's name, while `moreAddresses` last: connected again on the
    // next service, over the same link.
    bool tryNextAddress() override
    {
        if (moreAddresses == 0 || !open_) {
            return false;
        }
        --moreAddresses;
        ++movedOn;
        open_ = sendPending_ = false;
        starting_ = true;
        return true;
    }

    int starts = 0;
    // The error the next finished send reports.
    int sendError = 0;
    int moreAddresses = 0;
    int movedOn = 0;

private:
    FakeLink& link_;
    bool starting_ = false;
    bool open_ = false;
    bool sendPending_ = false;
};

}  // namespace Cloud::Wire::Testing
