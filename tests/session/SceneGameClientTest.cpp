#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "NetworkTestSupport.h"
#include "Settings.h"
#include "StderrCapture.h"
#include "data/SaveData.h"
#include "session/NetworkCommand.h"
#include "session/SceneGameClient.h"
#include "session/network/Client.h"
#include "session/network/NativeServer.h"
#include "session/testing/ManualClock.h"

namespace KwM::Scenes {
namespace {

TEST(SceneGameClientTest, ClearedStageEntriesListRunsOfChaptersFromTheFirst)
{
    SaveData& save = SaveData::Instance();
    const auto saved = save.stageRecords;
    save.stageRecords.clear();
    EXPECT_TRUE(ClearedStageEntries().empty());

    auto open = [&](uint16_t route, int32_t chapter, int32_t difficulty) {
        save.stageRecords[MakeStageId(route, chapter, difficulty)].unlockMask = StageRecord::kAvailableMask;
    };
    open(u'F', 1, 1);
    open(u'F', 2, 1);
    open(u'F', 4, 1);  // after a gap: not counted
    open(u'T', 1, 0);
    open(u'F', 1, 3);  // the hardest difficulty is never listed
    open(u'F', 2, 2);  // no chapter 1: no entry
    EXPECT_EQ(ClearedStageEntries(), (std::vector<StageEntry>{{u'F', 1, 1, 2}, {u'T', 0, 1, 1}}));
    save.stageRecords = saved;
}

TEST(SceneGameClientTest, RoomOperationsNeedAConnectedSessionAndCloseIsSafeBeforeConnecting)
{
    SceneGameClient session;
    ASSERT_TRUE(session.Init({}));
    EXPECT_FALSE(session.HostRoom(u"Room", MakeStageId(u'F', 1, 1)));
    EXPECT_FALSE(session.JoinRoom(u"Room"));
    EXPECT_FALSE(session.HasServer());
    session.LeaveRoom();
    session.Close();
    EXPECT_EQ(session.GetState(), kClientDisconnected);
    session.Update();  // no transport any more: nothing to do
}

// A room that loses its connection closes its session, which a game starting meanwhile still
// takes to its battle; the battle finds the session lost and disconnects it again, then leaves.
TEST(SceneGameClientTest, AClosedSessionIsDisconnectedAndDisconnectingItDoesNothing)
{
    SceneGameClient session;
    ASSERT_TRUE(session.Init({}));
    ASSERT_TRUE(session.Connect());
    for (int i = 0; i < 100 && session.GetState() != kClientConnected; ++i) session.Update();
    ASSERT_EQ(session.GetState(), kClientConnected);
    session.Close();
    EXPECT_EQ(session.GetState(), kClientDisconnected);
    session.DisconnectAndWait();
    session.LeaveRoom();
    session.Update();
    EXPECT_EQ(session.GetState(), kClientDisconnected);
}

// A transport whose room entry the test decides; it keeps every message it is handed and counts
// those it refuses, as a transport outside its room does.
class ScriptedTransport : public Network::Client {
public:
    struct Seen {
        int32_t state = Network::kStateConnecting;
        std::vector<std::vector<uint8_t>> sent;
        int32_t refused = 0;
        // As the online transport does, a leave asked while a room is entered goes on until the
        // entry is answered.
        bool leaveWaitsForEntry = false;
        int32_t leaves = 0;
        // Refuses every message, in the room too, as a link that went does.
        bool linkGone = false;
    };

    explicit ScriptedTransport(std::shared_ptr<Seen> seen) : seen_(std::move(seen)) {}

    void SetName(const std::u16string&) override {}
    bool Connect() override { return true; }
    void Disconnect() override { seen_->state = Network::kStateDisconnected; }
    bool HostRoom(const std::u16string&) override { return Enter(); }
    bool JoinRoom(const std::u16string&) override { return Enter(); }
    void LeaveRoom() override
    {
        ++seen_->leaves;
        const bool entering = seen_->state == Network::kStateEntering;
        seen_->state = entering && seen_->leaveWaitsForEntry ? Network::kStateLeaving : Network::kStateConnected;
    }
    void SetRoomOpen(bool) override {}
    void Service() override
    {
        if (seen_->state == Network::kStateConnecting) seen_->state = Network::kStateConnected;
    }
    bool Send(const uint8_t* bytes, int32_t count) override
    {
        if (seen_->state != Network::kStateInRoom || seen_->linkGone) {
            ++seen_->refused;
            return false;
        }
        seen_->sent.emplace_back(bytes, bytes + count);
        return true;
    }
    int32_t GetMaxMessageBytes() const override { return 1 << 16; }
    int32_t GetOwnId() const override { return 1; }
    int32_t GetState() const override { return seen_->state; }
    const std::vector<Network::RoomInfo>& GetRoomList() const override { return rooms_; }
    void SetJoinCallback(Network::MemberCallback) override {}
    void SetReceiveCallback(Network::ReceiveCallback) override {}
    bool SetMode(int32_t) override { return true; }

private:
    bool Enter()
    {
        seen_->state = Network::kStateEntering;
        return true;
    }

    std::shared_ptr<Seen> seen_;
    std::vector<Network::RoomInfo> rooms_;
};

// A hosting session whose server ticks by hand, on the scripted transport, connected.
struct HostingSession {
    std::shared_ptr<ScriptedTransport::Seen> seen = std::make_shared<ScriptedTransport::Seen>();
    SceneGameClient session;

    HostingSession()
    {
        SceneGameClient::Settings settings;
        settings.makeTransport = [seen = seen] { return std::make_unique<ScriptedTransport>(seen); };
        settings.serverThread = false;
        settings.serverGameMaker = [](const ServerGameStart&, std::string&) { return nullptr; };
        EXPECT_TRUE(session.Init(std::move(settings)));
        EXPECT_TRUE(session.Connect());
        session.Update();
    }
    // Server ticks and session updates in turn.
    void Run(int ticks)
    {
        for (int i = 0; i < ticks; ++i) {
            session.GetServer()->Tick();
            session.Update();
        }
    }
};

// The server speaks from its first tick, before the room service has let the host into the room:
// its messages wait for the room rather than being refused on the way.
TEST(SceneGameClientTest, WhatIsQueuedWhileTheRoomIsEnteredIsSentOnceInIt)
{
    HostingSession host;
    ASSERT_TRUE(host.session.HostRoom(u"Room", MakeStageId(u'F', 1, 1)));
    host.Run(3);
    EXPECT_EQ(host.seen->refused, 0);
    EXPECT_TRUE(host.seen->sent.empty());
    host.seen->state = Network::kStateInRoom;
    host.session.Update();
    EXPECT_EQ(host.seen->refused, 0);
    ASSERT_EQ(host.seen->sent.size(), 1u);
    NetworkCommandList commands;
    ASSERT_TRUE(NetworkCommand::ReadList(host.seen->sent[0], commands));
    EXPECT_EQ(commands.size(), 3u);
}

// A link that went refuses the messages of every tick: the first refused says so for them all,
// until one goes out again; the next refusal after that is told again.
TEST(SceneGameClientTest, RefusedMessagesAreToldOncePerStretch)
{
    HostingSession host;
    ASSERT_TRUE(host.session.HostRoom(u"Room", MakeStageId(u'F', 1, 1)));
    host.seen->state = Network::kStateInRoom;
    host.Run(2);
    ASSERT_FALSE(host.seen->sent.empty());
    testing::internal::CaptureStderr();
    for (const bool gone : {true, false, true}) {
        host.seen->linkGone = gone;
        host.Run(12);
    }
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_GE(host.seen->refused, 4);
    size_t told = 0;
    for (size_t at = said.find("could not be sent"); at != std::string::npos;
         at = said.find("could not be sent", at + 1))
        ++told;
    EXPECT_EQ(told, 2u) << said;
}

// A room the service would not open (its name taken, say) leaves the session connected in no room,
// with no server left talking and nothing of that room sent anywhere.
TEST(SceneGameClientTest, ARoomThatCouldNotBeEnteredLeavesNoServerBehind)
{
    HostingSession host;
    ASSERT_TRUE(host.session.HostRoom(u"Taken", MakeStageId(u'F', 1, 1)));
    host.Run(2);
    host.seen->state = Network::kStateConnected;
    host.session.Update();
    EXPECT_EQ(host.session.GetState(), kClientConnected);
    EXPECT_FALSE(host.session.HasServer());
    host.session.Update();
    EXPECT_EQ(host.seen->refused, 0);
    EXPECT_TRUE(host.seen->sent.empty());
}

// A room given up while it is still entered: the transport stays leaving until the service has
// answered the entry and let the peer go, and the session ends connected in no room, having sent
// nothing into that room, and can host again.
TEST(SceneGameClientTest, ARoomGivenUpWhileEnteredIsLeftOnceTheTransportHasLeftIt)
{
    HostingSession host;
    host.seen->leaveWaitsForEntry = true;
    ASSERT_TRUE(host.session.HostRoom(u"Room", MakeStageId(u'F', 1, 1)));
    host.Run(3);
    host.session.AbandonEntering();
    EXPECT_EQ(host.session.GetState(), kClientLeaving);
    for (int i = 0; i < 3; ++i) host.session.Update();
    EXPECT_EQ(host.session.GetState(), kClientLeaving);

    host.seen->state = Network::kStateConnected;
    host.session.Update();
    EXPECT_EQ(host.seen->leaves, 1);
    EXPECT_EQ(host.session.GetState(), kClientConnected);
    EXPECT_TRUE(host.seen->sent.empty());
    EXPECT_EQ(host.seen->refused, 0);
    EXPECT_TRUE(host.session.HostRoom(u"Again", MakeStageId(u'F', 1, 1)));
}

// Over the native relay, connections that pass on one message and then only keep themselves alive
// would hold their places for good. The hosting room lets go at once of whoever comes to it full,
// and of the others once they have given no setup within the setup time; their places are then free
// and an honest newcomer gets in.
TEST(SceneGameClientRelayTest, NewcomersThatOnlyKeepAliveAreLetGoAndTheirPlacesFreed)
{
    StderrCapture warnings;
    using Network::Testing::RecordingPeer;
    using Network::Testing::WaitUntil;
    Network::RelayKeeper::StopAll();
    const Network::Testing::NetworkFileFixture file("let_go");
    file.Point(Network::Testing::FreePort());
    SceneGameClient::Settings settings;
    settings.clock = std::make_shared<Testing::ManualClock>();
    settings.serverThread = false;
    settings.transportMode = Network::NativeClient::kConfiguredRelay;
    settings.makeTransport = [&file] { return std::make_unique<Network::NativeClient>(file.Path()); };
    SceneGameClient host;
    ASSERT_TRUE(host.Init(settings));
    ASSERT_TRUE(host.Connect());
    host.Update();
    ASSERT_TRUE(host.HostRoom(u"Room", MakeStageId(u'F', 1, 1)));
    ASSERT_TRUE(WaitUntil([&] {
        host.Update();
        return host.GetState() == kClientInRoom;
    }));

    // In the host's room, or let go: whichever comes first.
    const auto staysIn = [&](RecordingPeer& peer) {
        const auto inRoom = [&] {
            return std::ranges::any_of(host.GetRoom().members, [&](const RoomMember& member) {
                return member.memberId == peer.client.GetOwnId();
            });
        };
        WaitUntil([&] {
            host.Update();
            peer.client.Service();
            return inRoom() || peer.client.GetState() == Network::kStateDisconnected;
        });
        return inRoom();
    };
    const auto enter = [&] {
        auto peer = std::make_unique<RecordingPeer>(file.Path(), Network::NativeClient::kConfiguredRelay);
        peer->client.JoinRoom(u"Room");
        return peer;
    };
    std::vector<std::unique_ptr<RecordingPeer>> squatters;
    while (squatters.size() + 1 < OnlineRoomModel::kMaxMembers) {
        RecordingPeer& squatter = *squatters.emplace_back(enter());
        ASSERT_TRUE(staysIn(squatter));
        squatter.Send("no setup");
    }
    EXPECT_FALSE(staysIn(*enter()));

    const int setupWaitTicks = ::Settings::kSetupWaitMs * 1000 / SceneGameServer::kTickMicroseconds;
    for (int tick = 0; tick < setupWaitTicks + 5; ++tick) {
        host.GetServer()->Tick();
        host.Update();
    }
    EXPECT_TRUE(WaitUntil([&] {
        host.Update();
        return std::ranges::all_of(squatters, [](const std::unique_ptr<RecordingPeer>& squatter) {
            squatter->client.Service();
            return squatter->client.GetState() == Network::kStateDisconnected;
        });
    }));
    EXPECT_TRUE(staysIn(*enter()));
    EXPECT_EQ(host.GetState(), kClientInRoom);
    host.Close();
    Network::RelayKeeper::StopAll();
    EXPECT_TRUE(warnings.Told("the room is full")) << warnings.Said();
}

}  // namespace
}  // namespace KwM::Scenes
