#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "session/network/Client.h"

namespace PlayScript {

// The online transport of a run without a room service: it tries to connect for a fixed number of
// services and then gives up, as the game's own transport does when no name server answers, but
// in the same frame every time, where the real one waits on a thread and on the network. A walk
// then replays from its seed through the lounge's failure as well.
class UnreachableRooms final : public Network::Client {
public:
    static constexpr int32_t kServicesBeforeGivingUp = 40;

    // The game makes its online transports with this from now on.
    static void Install();

    void SetName(const std::u16string&) override {}
    bool Connect() override;
    void Disconnect() override { state_ = Network::kStateDisconnected; }
    bool HostRoom(const std::u16string&) override { return false; }
    bool JoinRoom(const std::u16string&) override { return false; }
    void LeaveRoom() override {}
    void SetRoomOpen(bool) override {}
    void Service() override;
    bool Send(const uint8_t*, int32_t) override { return false; }
    int32_t GetMaxMessageBytes() const override { return 0; }
    int32_t GetOwnId() const override { return -1; }
    int32_t GetState() const override { return state_; }
    const std::vector<Network::RoomInfo>& GetRoomList() const override { return rooms_; }
    void SetJoinCallback(Network::MemberCallback) override {}
    void SetReceiveCallback(Network::ReceiveCallback) override {}
    bool SetMode(int32_t) override { return true; }

private:
    int32_t state_ = Network::kStateDisconnected;
    int32_t services_ = 0;
    std::vector<Network::RoomInfo> rooms_;
};

}  // namespace PlayScript
