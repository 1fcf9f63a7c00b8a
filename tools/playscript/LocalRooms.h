#pragma once

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "RoomServiceFile.h"
#include "online/CloudClient.h"
#include "roomserver/RoomService.h"

namespace PlayScript {

// A room service on 127.0.0.1 for one run, which the game in the run's folder is pointed at, and
// a headless peer of its own that connects to it and hosts rooms for the game to list and join.
class LocalRooms {
public:
    // Nothing, after a message, when the service cannot open its ports or the settings file
    // cannot be written into `folder`.
    static std::unique_ptr<LocalRooms> Start(const std::filesystem::path& folder);
    ~LocalRooms();
    LocalRooms(const LocalRooms&) = delete;
    LocalRooms& operator=(const LocalRooms&) = delete;

    // The peer connects (on its first room) and hosts a room of that name, with a password when
    // one is given, as the game's lounge would create it; the peer leaves a room it hosted before.
    // Returns the reason when the peer cannot connect, else empty.
    std::string Host(const std::u16string& name, const std::optional<std::u16string>& password);
    // Runs the peer once a frame; the reason when it could not host its room (once), else empty.
    std::string Service();
    // For a while, what the service sends is lost on the way, as when the network goes away: the
    // links it serves time out. The service itself goes on, and answers again afterwards.
    void Cut(std::chrono::seconds duration);

private:
    LocalRooms() = default;

    std::unique_ptr<RoomServiceFile> settingsFile_;
    RoomServer::RoomService service_;
    Network::RoomServiceSettings settings_;
    std::unique_ptr<Network::CloudClient> peer_;
    std::optional<std::u16string> pendingRoom_;  // hosted once the peer is connected
    // Until when the service's datagrams are lost, in steady-clock ticks; read on its thread.
    std::shared_ptr<std::atomic<int64_t>> cutUntil_ = std::make_shared<std::atomic<int64_t>>(0);
};

}  // namespace PlayScript
