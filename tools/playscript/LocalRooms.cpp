/*
 * Takes a room request to a hosted room over several frames. Start gives the service's UDP address
 * both to the settings file and to settings_, which the peer connects with. Host only connects the
 * peer and stores the room's name in pendingRoom_; Service, run each frame, drives the peer and
 * hosts that room once the peer's state allows. Cut and the datagram filter share one atomic
 * deadline.
 */
#include "LocalRooms.h"

#include <cstdio>
#include <utility>

#include "online/OnlineLoungeModel.h"
#include "session/network/RoomName.h"

namespace PlayScript {

using RoomServer::ClientLink;
using RoomServer::RoomService;

std::unique_ptr<LocalRooms> LocalRooms::Start(const std::filesystem::path& folder)
{
    std::unique_ptr<LocalRooms> rooms(new LocalRooms());
    if (!rooms->service_.valid()) {
        std::fprintf(stderr, "playscript: the room service cannot open its ports on 127.0.0.1\n");
        return nullptr;
    }
    const std::string address = rooms->service_.address(RoomService::Role::Name, ClientLink::Transport::Udp);
    rooms->settings_.nameServer = std::u16string(address.begin(), address.end());
    if (!(rooms->settingsFile_ = RoomServiceFile::Write(folder, address))) {
        return nullptr;
    }
    // An emptied datagram reaches no one as what it was.
    rooms->service_.setDatagramFilter([cutUntil = rooms->cutUntil_](std::vector<uint8_t>& datagram) {
        if (std::chrono::steady_clock::now().time_since_epoch().count() < cutUntil->load()) {
            datagram.clear();
        }
    });
    // The filter is set before the service starts, and its copy of the shared pointer keeps the
    // deadline alive for it.
    rooms->service_.start();
    return rooms;
}

void LocalRooms::Cut(std::chrono::seconds duration)
{
    // A new cut replaces the deadline instead of adding to it: 5 seconds asked for 2 seconds into
    // a 10-second cut end it at 7 seconds.
    cutUntil_->store((std::chrono::steady_clock::now() + duration).time_since_epoch().count());
}

LocalRooms::~LocalRooms()
{
    if (peer_) {
        peer_->Disconnect();
        peer_.reset();
    }
    service_.stop();
}

std::string LocalRooms::Host(const std::u16string& name, const std::optional<std::u16string>& password)
{
    // A peer that lost the service (a cut) connects again.
    if (peer_ && peer_->GetState() == Network::kStateDisconnected) {
        peer_.reset();
    }
    if (!peer_) {
        peer_ = std::make_unique<Network::CloudClient>(settings_);
        if (!peer_->Connect()) {
            peer_.reset();
            return "the peer cannot connect to the room service";
        }
    }
    using Model = KwM::Scenes::OnlineLoungeModel;
    const auto hash = password ? std::optional(Network::HashRoomPassword(*password)) : std::nullopt;
    pendingRoom_ = Network::MakeRoomName(name, Model::GetAppKey(), Model::GetVersionKey(), hash);
    return {};
}

std::string LocalRooms::Service()
{
    if (!peer_) {
        return {};
    }
    peer_->Service();
    if (!pendingRoom_) {
        return {};
    }
    switch (peer_->GetState()) {
    case Network::kStateDisconnected:
        pendingRoom_.reset();
        return "the peer lost the room service";
    case Network::kStateInRoom:
        // pendingRoom_ stays set here, so a later call hosts it once the peer is back in the
        // connected state.
        peer_->LeaveRoom();
        return {};
    case Network::kStateConnected: {
        // The name is taken out before the result is known, so a failure is reported once and not
        // retried.
        const bool sent = peer_->HostRoom(*std::exchange(pendingRoom_, std::nullopt));
        return sent ? std::string() : "the peer cannot host its room";
    }
    default:
        return {};
    }
}

}  // namespace PlayScript
