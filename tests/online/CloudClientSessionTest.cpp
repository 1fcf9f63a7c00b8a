// Two online sessions over the online transport meet on the local room service (started inside
// the test on 127.0.0.1): one hosts a room with a password, the other finds it in the room list and
// joins it with the password, both ready up, the countdown runs and both play the game, also while
// the guest floods the room.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "online/CloudClient.h"
#include "roomserver/RoomService.h"
#include "session/network/RoomName.h"
#include "data/SaveData.h"
#include "model/testing/StandInKinds.h"
#include "session/testing/HostedRoom.h"

namespace KwM::Scenes {
namespace {

using Role = RoomServer::RoomService::Role;
using Testing::HostedRoom;

constexpr const char16_t* kApplicationKey = u"KELVO_PC";
constexpr const char16_t* kVersionKey = u"5015";

class OnlineSessions {
public:
    OnlineSessions()
    {
        const std::string address = service.address(Role::Name, RoomServer::ClientLink::Transport::Udp);
        settings.nameServer = std::u16string(address.begin(), address.end());
        service.start();
    }
    ~OnlineSessions()
    {
        for (auto* session : {guest.get(), host.get()}) {
            if (session != nullptr) session->Close();
        }
        service.stop();
        std::filesystem::remove(SaveData::Instance().Path());
    }

    // A session over a transport of its own; `transport` keeps a view of it for the room list.
    std::unique_ptr<SceneGameClient> MakeSession(Network::CloudClient*& transport)
    {
        auto session = std::make_unique<SceneGameClient>();
        SceneGameClient::Settings sessionSettings;
        sessionSettings.clock = clock;
        sessionSettings.serverThread = false;
        sessionSettings.stageLoaders = Testing::StageFilesUnder(KW_DEMO_DATA_DIR);
        sessionSettings.serverGameMaker = witness.Watch(Testing::DemoServerGames());
        sessionSettings.makeTransport = [this, &transport] {
            auto made = std::make_unique<Network::CloudClient>(settings);
            transport = made.get();
            return made;
        };
        EXPECT_TRUE(session->Init(std::move(sessionSettings)));
        SceneGameClient* raw = session.get();
        session->gameStartHook = [raw] { Game::Testing::RegisterStandInKinds(*raw->GetWorld()->GetGenerator()); };
        return session;
    }

    // One frame of both peers: the host's server ticks, then each session updates and plays.
    void Frame()
    {
        if (SceneGameServer* server = host->GetServer()) server->Tick();
        host->Update();
        guest->Update();
        Testing::PlayAsAPlayer(*host, hostPhase);
        Testing::PlayAsAPlayer(*guest, guestPhase);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Frames until `done` holds, for at most twenty seconds.
    bool FramesUntil(const std::function<bool()>& done)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            Frame();
        }
        return true;
    }

    RoomServer::RoomService service;
    Network::RoomServiceSettings settings;
    std::shared_ptr<Testing::ManualClock> clock = std::make_shared<Testing::ManualClock>();
    Testing::GameWitness witness;
    Network::CloudClient* hostTransport = nullptr;
    Network::CloudClient* guestTransport = nullptr;
    std::unique_ptr<SceneGameClient> host;
    std::unique_ptr<SceneGameClient> guest;
    uint8_t hostPhase = 0;
    uint8_t guestPhase = 0;
};

// Both sessions connect, the host opens a room with a password, the guest finds it in the room
// list and joins with the password, both ready up and the countdown starts their game.
void MeetAndStartAGame(OnlineSessions& peers)
{
    ASSERT_TRUE(Testing::PrepareDemoData(KW_DEMO_DATA_DIR));
    ASSERT_TRUE(peers.service.valid());
    peers.host = peers.MakeSession(peers.hostTransport);
    peers.guest = peers.MakeSession(peers.guestTransport);
    SceneGameClient& host = *peers.host;
    SceneGameClient& guest = *peers.guest;
    ASSERT_TRUE(host.Connect());
    ASSERT_TRUE(guest.Connect());
    ASSERT_TRUE(peers.FramesUntil([&] { return host.GetState() == kClientConnected && guest.GetState() == kClientConnected; }));

    const std::u16string hash = Network::HashRoomPassword(u"open sesame");
    ASSERT_TRUE(host.HostRoom(Network::MakeRoomName(u"Room", kApplicationKey, kVersionKey, hash), HostedRoom::kFirstStage));
    const auto listed = [&]() -> const Network::RoomInfo* {
        const auto& rooms = peers.guestTransport->GetRoomList();
        const auto found = std::find_if(rooms.begin(), rooms.end(), [](const Network::RoomInfo& room) { return room.name == u"Room"; });
        return found != rooms.end() ? &*found : nullptr;
    };
    ASSERT_TRUE(peers.FramesUntil([&] { return host.GetState() == kClientInRoom && listed() != nullptr; }));
    const Network::RoomInfo room = *listed();
    EXPECT_EQ(room.passwordHash, hash);
    EXPECT_EQ(room.playerCount, 1);

    // The password the guest types rebuilds the room's full name.
    ASSERT_TRUE(guest.JoinRoom(
        Network::JoinRoomFields(room.name, kApplicationKey, kVersionKey, room.roomId, Network::HashRoomPassword(u"open sesame"))));
    ASSERT_TRUE(peers.FramesUntil([&] {
        const auto& setups = guest.GetRoom().parameter->setups;
        return guest.GetState() == kClientInRoom && host.GetRoom().members.size() == 2 && guest.GetRoom().members.size() == 2 &&
               setups.size() == 2 && std::all_of(setups.begin(), setups.end(), [](const Game::Common::PlayerSetup& setup) {
                   return setup.heroine != Game::Common::kHeroineNotYetSent;
               });
    }));
    // Everyone has told what it can play: the host chooses the room's stage again, as its room does.
    host.SendSelectStage(u'F', (HostedRoom::kFirstStage >> 8) & 0xff, HostedRoom::kFirstStage & 0xff);
    host.SendReady();
    guest.SendReady();
    ASSERT_TRUE(peers.FramesUntil([&] { return guest.GetRoom().counting; }));
    const int32_t counted = guest.GetRoom().countdown;
    ASSERT_TRUE(peers.FramesUntil([&] { return guest.GetRoom().countdown < counted; })) << "the countdown runs";

    ASSERT_TRUE(peers.FramesUntil([&] {
        return host.GetState() == kClientInGame && guest.GetState() == kClientInGame && guest.AppliedServerBatches() > 0 &&
               host.AppliedServerBatches() > 0;
    }));
}

TEST(CloudClientSessionTest, TwoOnlineSessionsMeetInAPasswordRoomAndPlay)
{
    OnlineSessions peers;
    ASSERT_NO_FATAL_FAILURE(MeetAndStartAGame(peers));
    SceneGameClient& host = *peers.host;
    SceneGameClient& guest = *peers.guest;
    EXPECT_EQ(host.GetWorld()->GetStage()->stageId, HostedRoom::kFirstStage);
    EXPECT_EQ(guest.GetWorld()->GetStage()->stageId, HostedRoom::kFirstStage);
    // Both step the stage on the server's batches.
    const int64_t hostBatches = host.AppliedServerBatches();
    const int64_t guestBatches = guest.AppliedServerBatches();
    ASSERT_TRUE(peers.FramesUntil([&] {
        return host.AppliedServerBatches() > hostBatches + 5 && guest.AppliedServerBatches() > guestBatches + 5;
    }));
    EXPECT_EQ(host.GetState(), kClientInGame);
    EXPECT_EQ(guest.GetState(), kClientInGame);
    EXPECT_EQ(peers.witness.Builds(), 1u);
}

// A guest raises chat lines of 300,000 units, two a second for twelve seconds, within what the room
// service takes, while both play at sixty frames a second. The host's game goes on: its world
// applies every batch its server makes, during the burst and after it.
TEST(CloudClientSessionTest, AGuestsHugeMessagesDoNotHoldUpTheHostsGame)
{
    OnlineSessions peers;
    ASSERT_NO_FATAL_FAILURE(MeetAndStartAGame(peers));
    SceneGameClient& host = *peers.host;
    auto line = MakeReference<NetworkCommand_C2S_Message>();
    line->text = std::u16string(300000, u'x');
    std::vector<uint8_t> message;
    NetworkCommand::WriteList({line}, message);

    constexpr int kFramesPerSecond = 60;
    constexpr int kAttackSeconds = 12;
    constexpr int kWatchedSeconds = kAttackSeconds + 8;
    const int64_t appliedBefore = host.AppliedServerBatches();
    auto due = std::chrono::steady_clock::now();
    for (int frame = 1; frame <= kWatchedSeconds * kFramesPerSecond; ++frame) {
        if (frame % kFramesPerSecond == 1 && frame < kAttackSeconds * kFramesPerSecond) {
            for (int i = 0; i < 2; ++i)
                ASSERT_TRUE(peers.guestTransport->Send(message.data(), static_cast<int32_t>(message.size())));
        }
        // Its own client would send a frame's part of the burst in one datagram; a client of its
        // own does not wait for the frames.
        for (int i = 0; i < 24; ++i) peers.guestTransport->Service();
        due += std::chrono::microseconds(1'000'000 / kFramesPerSecond);
        std::this_thread::sleep_until(due);
        peers.Frame();
        ASSERT_EQ(host.GetState(), kClientInGame) << "frame " << frame;
        // The server ticks once a frame and sends a batch every sixth tick; the host's own batch
        // comes back to it a frame later.
        const int64_t made = frame / SceneGameServer::kBatchInterval;
        ASSERT_GE(host.AppliedServerBatches() - appliedBefore, made - 2) << "frame " << frame;
    }
}

}  // namespace
}  // namespace KwM::Scenes
