#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "Settings.h"
#include "session/network/Client.h"

namespace KwM::Scenes::Testing {

// A room in one process that behaves as the relay does, for tests and fuzzing: members are numbered
// 1, 2, 3, ... as they enter and never renumbered; every message reaches every member, the sender
// included, named with its sender's id; every member hears of each arrival (its own included) and of
// each departure. Whoever hosts is the room's host. Nothing happens on another thread: what is sent
// arrives with the receiver's next Service.
class LocalRoom : public std::enable_shared_from_this<LocalRoom> {
public:
    static std::shared_ptr<LocalRoom> Make() { return std::shared_ptr<LocalRoom>(new LocalRoom()); }

    // A transport for a session; it enters the room when it hosts or joins.
    std::unique_ptr<Network::Client> MakeClient();

    // A member that is no session, such as a hostile peer: it enters at once, and what it posts is
    // delivered in its name.
    int32_t Enter();
    void Post(int32_t senderId, const std::vector<uint8_t>& bytes);
    void Leave(int32_t memberId);
    // The member's link goes, as when the network does: the others hear it leave, and its
    // transport finds itself disconnected without having asked.
    void Cut(int32_t memberId);

    // Called with every message posted to the room, before any member has it.
    void Observe(std::function<void(int32_t senderId, const std::vector<uint8_t>& bytes)> observer)
    {
        observer_ = std::move(observer);
    }

    // A session's transport refuses to send a longer message, as the real ones do.
    void SetMaxMessageBytes(int32_t bytes) { maxMessageBytes_ = bytes; }

    int32_t HostId() const { return hostId_; }
    // Events waiting for members that have not serviced them yet.
    size_t Waiting() const;

private:
    class Member;
    struct Joined {
        int32_t memberId;
    };
    struct Left {
        int32_t memberId;
    };
    struct Message {
        int32_t senderId;
        std::shared_ptr<const std::vector<uint8_t>> bytes;
    };
    using Event = std::variant<Joined, Left, Message>;

    LocalRoom() = default;
    int32_t Admit(Member* member, bool hosting);
    void Remove(int32_t memberId);
    void Broadcast(const Event& event);

    int32_t maxMessageBytes_ = Settings::kMaxOnlineMessageBytes;
    int32_t nextId_ = 1;
    int32_t hostId_ = -1;
    // Every member in the room with its queue of events; a member without a session has none.
    std::map<int32_t, Member*> members_;
    std::map<Member*, std::deque<Event>> queues_;
    std::function<void(int32_t, const std::vector<uint8_t>&)> observer_;
};

}  // namespace KwM::Scenes::Testing
