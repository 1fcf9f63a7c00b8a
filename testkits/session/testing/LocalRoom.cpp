/*
 * Carries events between members of a room in one process through one queue per transport. A
 * Member's Send goes to Post, Broadcast copies the event to each queue, and the receiver's Service
 * empties its queue into the callbacks. A transport must Connect and be serviced once before it
 * can host or join, and serviced again before it counts as in the room.
 */
#include "session/testing/LocalRoom.h"

#include <utility>

namespace KwM::Scenes::Testing {

// Owns a share of the room, so the room outlives its transports, while the room holds only raw
// pointers back. Leaving in the destructor takes those pointers out; otherwise Cut could call a
// destroyed member.
class LocalRoom::Member : public Network::Client {
public:
    explicit Member(std::shared_ptr<LocalRoom> room) : room_(std::move(room)) {}
    ~Member() override { LeaveRoom(); }

    void SetName(const std::u16string&) override {}
    bool Connect() override
    {
        state_ = Network::kStateConnecting;
        return true;
    }
    void Disconnect() override
    {
        LeaveRoom();
        state_ = Network::kStateDisconnected;
    }
    bool HostRoom(const std::u16string&) override { return Enter(true); }
    bool JoinRoom(const std::u16string&) override { return Enter(false); }
    void LeaveRoom() override
    {
        if (ownId_ < 0) return;
        room_->Remove(ownId_);
        // The queue goes with its unread events, the member's own Left among them, so its leave
        // callback does not report its own departure.
        room_->queues_.erase(this);
        ownId_ = -1;
        state_ = Network::kStateConnected;
    }
    void SetRoomOpen(bool) override {}
    void Service() override
    {
        if (state_ == Network::kStateConnecting) state_ = Network::kStateConnected;
        const auto found = room_->queues_.find(this);
        if (found == room_->queues_.end()) return;
        // The events are taken out first because a callback may send, which adds to this queue, or
        // leave, which erases it. What is sent meanwhile waits for the next Service.
        std::deque<Event> events = std::exchange(found->second, {});
        for (const Event& event : events) Deliver(event);
    }
    bool Send(const uint8_t* bytes, int32_t count) override
    {
        // A message of exactly the maximum length still goes through.
        if (ownId_ < 0 || count < 0 || count > room_->maxMessageBytes_) return false;
        room_->Post(ownId_, std::vector<uint8_t>(bytes, bytes + count));
        return true;
    }
    int32_t GetMaxMessageBytes() const override { return room_->maxMessageBytes_; }
    int32_t GetOwnId() const override { return ownId_; }
    int32_t GetHostId() const override { return ownId_ < 0 ? -1 : room_->hostId_; }
    int32_t GetState() const override { return state_; }
    const std::vector<Network::RoomInfo>& GetRoomList() const override { return rooms_; }
    void SetJoinCallback(Network::MemberCallback callback) override { join_ = std::move(callback); }
    void SetLeaveCallback(Network::MemberCallback callback) override { leave_ = std::move(callback); }
    void SetReceiveCallback(Network::ReceiveCallback callback) override { receive_ = std::move(callback); }
    bool SetMode(int32_t) override { return true; }

private:
    // The id is known at once, but the state stays at entering until Service delivers the member's
    // own Joined. A second attempt in between is refused.
    bool Enter(bool hosting)
    {
        if (state_ != Network::kStateConnected) return false;
        ownId_ = room_->Admit(this, hosting);
        state_ = Network::kStateEntering;
        return true;
    }

    void Deliver(const Event& event)
    {
        if (const auto* joined = std::get_if<Joined>(&event)) {
            // Set before the callback, which therefore already sees the member in the room.
            if (joined->memberId == ownId_) state_ = Network::kStateInRoom;
            if (join_) join_(joined->memberId);
        } else if (const auto* left = std::get_if<Left>(&event)) {
            if (leave_) leave_(left->memberId);
        } else if (const auto* message = std::get_if<Message>(&event); message && receive_) {
            receive_(*message->bytes, message->senderId);
        }
    }

    std::shared_ptr<LocalRoom> room_;
    int32_t ownId_ = -1;
    int32_t state_ = Network::kStateDisconnected;
    std::vector<Network::RoomInfo> rooms_;
    Network::MemberCallback join_;
    Network::MemberCallback leave_;
    Network::ReceiveCallback receive_;
};

// shared_from_this needs a room held by a shared_ptr, which Make provides.
std::unique_ptr<Network::Client> LocalRoom::MakeClient() { return std::make_unique<Member>(shared_from_this()); }

int32_t LocalRoom::Enter() { return Admit(nullptr, false); }

int32_t LocalRoom::Admit(Member* member, bool hosting)
{
    const int32_t id = nextId_++;
    // The first to enter is host until a member enters by hosting. Remove leaves this id alone.
    if (hosting || hostId_ < 0) hostId_ = id;
    members_[id] = member;
    // Creates the queue before the broadcast, so the newcomer hears its own arrival. Members
    // without a session get no queue.
    if (member != nullptr) queues_[member];
    Broadcast(Joined{id});
    return id;
}

void LocalRoom::Post(int32_t senderId, const std::vector<uint8_t>& bytes)
{
    // Bytes from an id that is not in the room are dropped before the observer sees them.
    if (!members_.contains(senderId)) return;
    if (observer_) observer_(senderId, bytes);
    Broadcast(Message{senderId, std::make_shared<const std::vector<uint8_t>>(bytes)});
}

void LocalRoom::Leave(int32_t memberId)
{
    // Works only for members without a session; one with a transport leaves through it, so that
    // its state follows. The contains test comes first because operator[] would insert the id.
    if (members_.contains(memberId) && members_[memberId] == nullptr) Remove(memberId);
}

void LocalRoom::Cut(int32_t memberId)
{
    if (const auto found = members_.find(memberId); found != members_.end() && found->second != nullptr) {
        // The transport ends as it would when asked; only its session did not ask.
        found->second->Disconnect();
    }
}

void LocalRoom::Remove(int32_t memberId)
{
    if (members_.erase(memberId) > 0) Broadcast(Left{memberId});
}

void LocalRoom::Broadcast(const Event& event)
{
    for (auto& [member, queue] : queues_) queue.push_back(event);
}

size_t LocalRoom::Waiting() const
{
    size_t waiting = 0;
    for (const auto& [member, queue] : queues_) waiting += queue.size();
    return waiting;
}

}  // namespace KwM::Scenes::Testing
