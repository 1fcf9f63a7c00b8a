#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/SaveData.h"
#include "session/NetworkCommand.h"
#include "session/SceneGameClient.h"
#include "session/network/Client.h"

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

// A transport whose room entry the test decides; it keeps every message it is handed and counts
// those it refuses, as a transport outside its room does.
class ScriptedTransport : public Network::Client {
public:
    struct Seen {
        int32_t state = Network::kStateConnecting;
        std::vector<std::vector<uint8_t>> sent;
        int32_t refused = 0;
    };

    explicit ScriptedTransport(std::shared_ptr<Seen> seen) : seen_(std::move(seen)) {}

    void SetName(const std::u16string&) override {}
    bool Connect() override { return true; }
    void Disconnect() override { seen_->state = Network::kStateDisconnected; }
    bool HostRoom(const std::u16string&) override { return Enter(); }
    bool JoinRoom(const std::u16string&) override { return Enter(); }
    void LeaveRoom() override { seen_->state = Network::kStateConnected; }
    void SetRoomOpen(bool) override {}
    void Service() override
    {
        if (seen_->state == Network::kStateConnecting) seen_->state = Network::kStateConnected;
    }
    bool Send(const uint8_t* bytes, int32_t count) override
    {
        if (seen_->state != Network::kStateInRoom) {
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

}  // namespace
}  // namespace KwM::Scenes
