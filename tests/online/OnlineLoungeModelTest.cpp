/*
 * Drives an OnlineLoungeModel through connecting, creating, joining and losing rooms over the fake
 * transport. A test changes the shared service's fields, and model updates carry the change
 * through the session to the model, whose callbacks append lines to the log. Comparing the log
 * checks both which callbacks ran and in what order. In its lines state 0 is disconnected, 1
 * connecting, 2 connected, 3 entering and 4 in a room. The session, the client maker and the save
 * data are shared by the whole process, so the fixture sets them up and puts them back around each
 * test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "FakeRoomService.h"
#include "StderrCapture.h"
#include "data/SaveData.h"
#include "data/StageKey.h"
#include "online/OnlineLoungeModel.h"
#include "session/SessionSlots.h"
#include "session/network/RoomName.h"

namespace KwM::Scenes {
namespace {

using OnlineTest::FakeRoomService;
using OnlineTest::ListedRoom;

class OnlineLoungeModelTest : public ::testing::Test {
protected:
    OnlineLoungeModelTest()
    {
        // Must come before a session is started, so that its client is a fake one. The service
        // member already exists here because its default initializer runs before the constructor
        // body.
        OnlineTest::UseFakeService(service);
        // The process id in the file name keeps test processes running at the same time from
        // sharing a save file.
        SaveData::Instance().SetPath(
            (std::filesystem::temp_directory_path() / ("OnlineLoungeModelTest" + std::to_string(::getpid()) + ".dat"))
                .string());
        SaveData::Instance().roomName = u"Room";
        SaveData::Instance().roomPassword.clear();
    }
    ~OnlineLoungeModelTest() override
    {
        ShutdownSessions();
        Network::SetOnlineClientMaker(nullptr);
        // Reads the path before the next line clears it. Removing a file that was never written is
        // no error.
        std::filesystem::remove(SaveData::Instance().Path());
        SaveData::Instance().SetPath({});
    }

    // A model whose callbacks write what they see into the log.
    std::unique_ptr<OnlineLoungeModel> MakeModel()
    {
        auto model = std::make_unique<OnlineLoungeModel>();
        // The callbacks are stored in the model itself, so they hold a plain pointer to it. It
        // stays valid when the unique_ptr is returned, since the model does not move.
        OnlineLoungeModel* raw = model.get();
        model->OnStateChanged = [this, raw](int32_t state) {
            // The list size at the moment of the call shows whether the list was refreshed before
            // or after the callback.
            log.push_back("state " + std::to_string(state) + " rooms " + std::to_string(raw->roomList.size()));
        };
        model->OnConnectFailed = [this] { log.push_back("connect failed"); };
        model->OnDisconnected = [this] { log.push_back("disconnected"); };
        model->OnEnterRoomFailed = [this, raw] { log.push_back("enter failed rooms " + std::to_string(raw->roomList.size())); };
        return model;
    }

    // Starts the online session and lets the service accept it.
    void Connect(OnlineLoungeModel& model)
    {
        // A failed assertion here returns from this helper only, not from the calling test.
        ASSERT_TRUE(StartOnlineSession());
        model.Update();
        service->state = Network::kStateConnected;
        // Two updates give the new transport state time to pass through the session and be
        // reported. Afterwards the log holds the lines for states 1 and 2, which some tests clear.
        model.Update();
        model.Update();
    }

    // Each fake transport shares this object, so its fields outlast a session and carry over to
    // the next one in the same test.
    std::shared_ptr<FakeRoomService> service = std::make_shared<FakeRoomService>();
    std::vector<std::string> log;
};

TEST_F(OnlineLoungeModelTest, ConnectionEndsAreToldApartByTheStateTheyCameFrom)
{
    struct Case {
        const char* name;
        int32_t before;  // the transport state the session reached before the end
        std::vector<std::string> expected;
    };
    // The end callback comes before the state 0 line. The room is listed in both cases, but the
    // first never gets connected and so never takes it over; the second keeps its list after the
    // end.
    const Case cases[] = {
        {"while connecting", Network::kStateConnecting, {"state 1 rooms 0", "connect failed", "state 0 rooms 0"}},
        {"while connected",
         Network::kStateConnected,
         {"state 1 rooms 0", "state 2 rooms 1", "disconnected", "state 0 rooms 1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShutdownSessions();
        log.clear();
        service->rooms = {ListedRoom(u"A", u"1")};
        auto model = MakeModel();
        ASSERT_TRUE(StartOnlineSession());
        model->Update();
        service->state = c.before;
        model->Update();
        model->Update();
        service->state = Network::kStateDisconnected;
        model->Update();
        model->Update();
        EXPECT_EQ(log, c.expected);
    }
}

TEST_F(OnlineLoungeModelTest, FailedEntryRefreshesTheListThenReportsTheFailureThenTheState)
{
    auto model = MakeModel();
    Connect(*model);
    // Set after connecting, so the model's list is still empty. The 2 in the "enter failed" line
    // therefore proves that the list was refreshed before that callback ran.
    service->rooms = {ListedRoom(u"A", u"1"), ListedRoom(u"B", u"2")};
    ASSERT_TRUE(model->CreateRoom(u"Mine", std::nullopt));
    model->Update();
    // Going from entering back to connected, without being in the room, is how a refused entry
    // looks to the session.
    service->state = Network::kStateConnected;
    model->Update();
    model->Update();
    EXPECT_EQ(log, (std::vector<std::string>{"state 1 rooms 0", "state 2 rooms 0", "state 3 rooms 0",
                                             "enter failed rooms 2", "state 2 rooms 2"}));
}

TEST_F(OnlineLoungeModelTest, AnAlreadyConnectedSessionIsReportedOnceOnTheFirstUpdate)
{
    ASSERT_TRUE(StartOnlineSession());
    service->state = Network::kStateConnected;
    // Brings the session to connected before the model exists, so no line for state 1 may appear,
    // and the second model update must add nothing.
    GetOnlineSession()->Update();
    auto model = MakeModel();
    EXPECT_TRUE(model->HadSession());
    model->Update();
    model->Update();
    EXPECT_EQ(log, std::vector<std::string>{"state 2 rooms 0"});
}

TEST_F(OnlineLoungeModelTest, ACallbackMayEmptyEverySlotItselfIncluded)
{
    struct Sentinel {
        explicit Sentinel(bool* gone) : gone(gone) {}
        ~Sentinel() { *gone = true; }
        bool* gone;
    };
    bool gone = false;
    // Starts as true so that the check for false also proves that the callback ran.
    bool goneWhileRunning = true;
    auto model = MakeModel();
    auto sentinel = std::make_shared<Sentinel>(&gone);
    model->OnConnectFailed = [model = model.get(), sentinel, &gone, &goneWhileRunning] {
        // Clearing its own slot must not destroy the running closure: its captures are still read
        // two lines below. The sentinel it holds records when the closure is destroyed.
        model->OnConnectFailed = nullptr;
        model->OnDisconnected = nullptr;
        goneWhileRunning = gone;
    };
    // Drops the test's own reference, leaving the sentinel's life to the callback.
    sentinel.reset();
    ASSERT_TRUE(StartOnlineSession());
    model->Update();
    service->state = Network::kStateDisconnected;
    model->Update();
    model->Update();
    EXPECT_FALSE(goneWhileRunning);
    EXPECT_TRUE(gone);
    EXPECT_EQ(log.back(), "state 0 rooms 0");
}

TEST_F(OnlineLoungeModelTest, AConnectionThatNeverAnswersEndsAsAFailedConnection)
{
    StderrCapture warnings;
    auto model = MakeModel();
    model->SetWaitLimit(5);
    ASSERT_TRUE(StartOnlineSession());
    // The fake stays in the connecting state, and ten updates are enough to run past the limit of
    // 5.
    for (int i = 0; i < 10; ++i) {
        model->Update();
    }
    EXPECT_EQ(log, (std::vector<std::string>{"state 1 rooms 0", "connect failed", "state 0 rooms 0"}));
    EXPECT_TRUE(warnings.Told("the room service did not answer in time")) << warnings.Said();
}

// Given up, the entry is left at once, or, where the service answers the entry first, once it has
// answered, also when it lets the peer in after all.
TEST_F(OnlineLoungeModelTest, AnEntryThatNeverGetsTheRoomEndsAsAFailedEntry)
{
    StderrCapture warnings;
    for (const bool answeredLate : {false, true}) {
        SCOPED_TRACE(answeredLate ? "the service lets the peer in late" : "the service never answers");
        auto model = MakeModel();
        Connect(*model);
        model->SetWaitLimit(5);
        service->leaveWaitsForEntry = answeredLate;
        service->rooms = {ListedRoom(u"Silent", u"17")};
        // Joining takes an index into the model's own list, which was filled on connecting, before
        // this room was listed.
        model->RefreshRoomList();
        ASSERT_TRUE(model->JoinRoom(0, std::nullopt));
        log.clear();
        for (int i = 0; i < 10; ++i) {
            model->Update();
        }
        // In the late case the fake is still leaving, and admitting the peer now completes the
        // leave. In the other case the leave already took it back to connected.
        service->admit = answeredLate;
        for (int i = 0; i < 3; ++i) {
            model->Update();
        }
        EXPECT_EQ(service->state, Network::kStateConnected) << "the room is left";
        EXPECT_EQ(GetOnlineSession()->GetState(), kClientConnected);
        EXPECT_EQ(log, (std::vector<std::string>{"state 3 rooms 1", "enter failed rooms 1", "state 2 rooms 1"}));
        EXPECT_TRUE(model->JoinRoom(0, std::nullopt)) << "the lounge can try again";
        ShutdownSessions();
        service->state = Network::kStateDisconnected;
    }
    EXPECT_TRUE(warnings.Told("the room's host did not answer in time")) << warnings.Said();
}

// A leave the room service never answers is given up as a connection that never answers is: the
// session is disconnected, and the lounge is told so, from where the player goes back to the title.
TEST_F(OnlineLoungeModelTest, ALeaveThatIsNeverAnsweredEndsTheConnection)
{
    auto model = MakeModel();
    Connect(*model);
    model->SetWaitLimit(5);
    service->leaveWaitsForEntry = true;
    service->rooms = {ListedRoom(u"Silent", u"17")};
    model->RefreshRoomList();
    ASSERT_TRUE(model->JoinRoom(0, std::nullopt));
    log.clear();
    // Long enough for two waits of 5 in turn, first for the entry and then for the leave, which
    // stays open because the test never sets admit.
    for (int i = 0; i < 20; ++i) {
        model->Update();
    }
    EXPECT_EQ(GetOnlineSession()->GetState(), kClientDisconnected);
    EXPECT_EQ(log,
              (std::vector<std::string>{"state 3 rooms 1", "enter failed rooms 1", "disconnected", "state 0 rooms 1"}));
}

// A host that leaves while this peer enters its room ends the entry at once: no snapshot of the
// room will come, and the lounge need not wait for one.
TEST_F(OnlineLoungeModelTest, AnEntryWhoseHostLeavesEndsAsAFailedEntryAtOnce)
{
    StderrCapture warnings;
    auto model = MakeModel();
    Connect(*model);
    service->rooms = {ListedRoom(u"Gone", u"17")};
    model->RefreshRoomList();
    ASSERT_TRUE(model->JoinRoom(0, std::nullopt));
    log.clear();
    // This peer's own id is 1, so naming 2 as host makes it a guest that waits for another peer's
    // snapshot.
    service->hostId = 2;
    service->admit = true;
    model->Update();
    // Set after the update that let the peer in, so the join and the departure are heard in
    // separate services. The wait limit is not lowered here; the departure itself has to end the
    // entry.
    service->departures = {2};
    for (int i = 0; i < 4; ++i) {
        model->Update();
    }
    EXPECT_EQ(service->state, Network::kStateConnected) << "the room is left";
    EXPECT_EQ(GetOnlineSession()->GetState(), kClientConnected);
    EXPECT_EQ(log, (std::vector<std::string>{"state 3 rooms 1", "enter failed rooms 1", "state 2 rooms 1"}));
    EXPECT_TRUE(warnings.Told("the room's host left before it sent the room")) << warnings.Said();
}

TEST_F(OnlineLoungeModelTest, CreatedRoomsAreNamedAndRememberedAndJoinsRebuildTheCreatorsName)
{
    auto model = MakeModel();
    EXPECT_FALSE(model->CreateRoom(u"Mine", std::nullopt));
    Connect(*model);

    ASSERT_TRUE(model->CreateRoom(u"Mine", u"pw"));
    ASSERT_EQ(service->hosted.size(), 1u);
    const std::u16string hash = Network::HashRoomPassword(u"pw");
    const std::u16string& created = service->hosted[0];
    // The name, key and version come first and the password hash last. The room id between them is
    // not fixed by the test.
    EXPECT_TRUE(created.starts_with(u"Mine,KELVO_PC,5015,"));
    EXPECT_TRUE(created.ends_with(u"," + hash));
    EXPECT_EQ(SaveData::Instance().roomName, u"Mine");
    EXPECT_EQ(SaveData::Instance().roomPassword, u"pw");
    EXPECT_TRUE(std::filesystem::exists(SaveData::Instance().Path()));
    EXPECT_FALSE(model->CreateRoom(u"Again", std::nullopt)) << "only while connected in no room";

    // The entry fails, the session is connected again, and the listed rooms can be joined.
    service->state = Network::kStateConnected;
    service->rooms = {ListedRoom(u"Open", u"17"), ListedRoom(u"Locked", u"4095", hash)};
    model->Update();
    model->Update();
    ASSERT_EQ(model->roomList.size(), 2u);
    // With two rooms listed, 2 and -1 are the nearest indexes outside the list. Both must be
    // refused before a request reaches the transport.
    EXPECT_FALSE(model->JoinRoom(2, std::nullopt));
    EXPECT_FALSE(model->JoinRoom(-1, std::nullopt));
    EXPECT_TRUE(service->joined.empty());
    ASSERT_TRUE(model->JoinRoom(0, std::nullopt));
    // An open room's name keeps its last comma with an empty hash after it, since it must equal
    // the name its creator used.
    EXPECT_EQ(service->joined.back(), u"Open,KELVO_PC,5015,17,");
    service->state = Network::kStateConnected;
    model->Update();
    model->Update();
    ASSERT_TRUE(model->JoinRoom(1, u"pw"));
    EXPECT_EQ(service->joined.back(), u"Locked,KELVO_PC,5015,4095," + hash);
}

TEST_F(OnlineLoungeModelTest, AnAdmittedHostReachesTheRoom)
{
    auto model = MakeModel();
    Connect(*model);
    ASSERT_TRUE(model->CreateRoom(u"Mine", std::nullopt));
    // The host id is left unset, so the admitted peer is its own host and gets its own messages
    // back through the fake's inbox.
    service->admit = true;
    for (int i = 0; i < 60 && GetOnlineSession()->GetState() != kClientInRoom; ++i) {
        model->Update();
    }
    // One more update lets the model report the state that the session has just reached.
    model->Update();
    EXPECT_EQ(log.back(), "state 4 rooms 0");
}

// A new room opens on the stage last chosen on the story stage select, which the save data keeps,
// and not on the stage last in play: that is F01 after the game's start, and an online game's own
// stage after one.
TEST_F(OnlineLoungeModelTest, ANewRoomOpensOnTheStageSavedByTheStorysStageSelect)
{
    auto& save = SaveData::Instance();
    // The save data is one shared instance, and the fixture does not restore the records and
    // selection changed below.
    const SaveData before = save;
    for (int32_t chapter = 1; chapter <= 3; ++chapter) {
        auto& record = save.stageRecords[StageKey::Make(u'T', chapter, 2)];
        record.unlockMask = StageRecord::kAvailableMask;
        record.cleared = true;
    }
    save.selectedRoute = u'T';
    save.selectedChapter = 3;
    save.selectedDifficulty = 2;
    const StageInPlay inPlay = CurrentStageInPlay();
    // Differs from the saved choice in route, chapter and difficulty, so a room opened from the
    // stage in play would fail all three checks.
    CurrentStageInPlay() = {u'F', 1, 1, true};

    auto model = MakeModel();
    Connect(*model);
    ASSERT_TRUE(model->CreateRoom(u"Mine", std::nullopt));
    service->admit = true;
    for (int i = 0; i < 60; ++i) {
        model->Update();
    }
    const OnlineRoomModel& room = GetOnlineSession()->GetRoom();
    EXPECT_EQ(GetOnlineSession()->GetState(), kClientInRoom);
    EXPECT_EQ(room.routeLetter, u'T');
    EXPECT_EQ(room.chapter, 3);
    EXPECT_EQ(room.difficulty, 2);

    const auto path = save.Path();
    save = before;
    // Puts the path back after the whole object was overwritten, so the fixture's destructor
    // removes this test's file.
    save.SetPath(path);
    CurrentStageInPlay() = inPlay;
}

}  // namespace
}  // namespace KwM::Scenes
