#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Settings.h"
#include "session/network/Client.h"

namespace OnlineTest {

// What the online transport stands for in the lounge's tests: the test sets the state the transport
// reports and the rooms it lists, and decides whether an entered room admits this peer. An admitted
// peer is the only member and the host of its room, and hears its own messages, as the service
// relays them.
struct FakeRoomService {
    int32_t state = Network::kStateDisconnected;
    bool connectAccepted = true;
    std::vector<Network::RoomInfo> rooms;
    std::vector<std::u16string> hosted;
    std::vector<std::u16string> joined;
    // Set by the test: the room entered last lets this peer in at the next service.
    bool admit = false;
    // As the online transport does, a leave asked while a room is entered goes on until the entry
    // is answered, and the peer then leaves the room it may have been let in to.
    bool leaveWaitsForEntry = false;
    // The room's host as the service names it once this peer is in (this peer itself unless set),
    // and members whose departure this peer hears at its next service.
    int32_t hostId = -1;
    std::vector<int32_t> departures;
    // Why the connection ended, as the transport tells it.
    Network::ConnectionEnd end;
};

class FakeTransport : public Network::Client {
public:
    static constexpr int32_t kOwnId = 1;

    explicit FakeTransport(std::shared_ptr<FakeRoomService> service) : service_(std::move(service)) {}

    void SetName(const std::u16string&) override {}
    bool Connect() override
    {
        if (!service_->connectAccepted) return false;
        service_->state = Network::kStateConnecting;
        return true;
    }
    void Disconnect() override { service_->state = Network::kStateDisconnected; }
    bool HostRoom(const std::u16string& name) override { return Enter(service_->hosted, name); }
    bool JoinRoom(const std::u16string& name) override { return Enter(service_->joined, name); }
    void LeaveRoom() override
    {
        if (service_->state == Network::kStateEntering && service_->leaveWaitsForEntry) {
            service_->state = Network::kStateLeaving;
            return;
        }
        if (service_->state >= Network::kStateEntering) service_->state = Network::kStateConnected;
        inRoom_ = false;
    }
    void SetRoomOpen(bool) override {}
    void Service() override
    {
        if (service_->admit && service_->state == Network::kStateLeaving && !inRoom_) {
            service_->admit = false;
            service_->state = Network::kStateConnected;
        }
        if (service_->admit && service_->state == Network::kStateEntering) {
            service_->admit = false;
            service_->state = Network::kStateInRoom;
            inRoom_ = true;
            if (join_) join_(kOwnId);
        }
        for (const int32_t member : std::exchange(service_->departures, {})) {
            if (inRoom_ && leave_) leave_(member);
        }
        while (inRoom_ && !inbox_.empty()) {
            const auto message = std::move(inbox_.front());
            inbox_.pop_front();
            if (receive_) receive_(message, kOwnId);
        }
    }
    bool Send(const uint8_t* bytes, int32_t count) override
    {
        if (!inRoom_) return false;
        inbox_.emplace_back(bytes, bytes + count);
        return true;
    }
    int32_t GetMaxMessageBytes() const override { return Settings::kMaxOnlineMessageBytes; }
    int32_t GetOwnId() const override { return inRoom_ ? kOwnId : -1; }
    int32_t GetHostId() const override { return inRoom_ && service_->hostId >= 0 ? service_->hostId : GetOwnId(); }
    int32_t GetState() const override { return service_->state; }
    const std::vector<Network::RoomInfo>& GetRoomList() const override { return service_->rooms; }
    void SetJoinCallback(Network::MemberCallback callback) override { join_ = std::move(callback); }
    void SetLeaveCallback(Network::MemberCallback callback) override { leave_ = std::move(callback); }
    void SetReceiveCallback(Network::ReceiveCallback callback) override { receive_ = std::move(callback); }
    bool SetMode(int32_t) override { return true; }
    Network::ConnectionEnd GetConnectionEnd() const override { return service_->end; }

private:
    bool Enter(std::vector<std::u16string>& requests, const std::u16string& name)
    {
        if (service_->state != Network::kStateConnected) return false;
        requests.push_back(name);
        service_->state = Network::kStateEntering;
        return true;
    }

    std::shared_ptr<FakeRoomService> service_;
    bool inRoom_ = false;
    std::deque<std::vector<uint8_t>> inbox_;
    Network::MemberCallback join_;
    Network::MemberCallback leave_;
    Network::ReceiveCallback receive_;
};

// Makes every online session of the test use a fake transport over `service`.
inline void UseFakeService(const std::shared_ptr<FakeRoomService>& service)
{
    Network::SetOnlineClientMaker([service] { return std::make_unique<FakeTransport>(service); });
}

inline Network::RoomInfo ListedRoom(std::u16string name, std::u16string id, std::u16string hash = u"",
                                    int32_t players = 1, bool open = true)
{
    Network::RoomInfo room;
    room.name = std::move(name);
    room.applicationKey = u"KELVO_PC";
    room.versionKey = u"5015";
    room.roomId = std::move(id);
    room.passwordHash = std::move(hash);
    room.open = open;
    room.playerCount = players;
    return room;
}

}  // namespace OnlineTest
