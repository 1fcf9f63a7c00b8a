// The lounge scene with its list, dialogs and notices, on the headless engine over a fake service.
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "FakeRoomService.h"
#include "StderrCapture.h"
#include "cloud/common/MemoryManagement.h"
#include "cloud/matchmaking/testing/ScriptedConnection.h"
#include "menu/DisconnectedNetwork.h"
#include "menu/MenuTestSupport.h"
#include "menu/Title.h"
#include "online/CloudClient.h"
#include "online/ConnectionEndNotice.h"
#include "online/OnlineLounge.h"
#include "online/OnlineLoungeConnecting_Layer.h"
#include "online/OnlineLoungeInputLayer.h"
#include "online/OnlineLoungeLayout.h"
#include "online/OnlineLoungeNews_Layer.h"
#include "online/OnlineLoungeRoomLayer.h"
#include "online/OnlineRoom.h"
#include "roomserver/RoomService.h"
#include "session/SessionSlots.h"
#include "session/network/RoomName.h"

namespace OnlineTest {
namespace {

using Kw::Scenes::OnlineLounge;
using Kw::Scenes::OnlineLounge_Layer;
using MenuTest::Keys;

// Every test here plays both sides: it sets the fake's fields (`rooms`, `state`, `admit`,
// `connectAccepted`) as the service's answers, runs frames so that the session and the lounge take
// them in, then reads back what is drawn and what reached `joined` or `hosted`. A changed field
// shows nothing until frames have run. The tests that go through the real room service put their
// own client maker in place of the fake.
class OnlineLoungeTest : public MenuTest::MenuFixture {
protected:
    void SetUp() override
    {
        MenuFixture::SetUp();
        // The fake has to be in place before a lounge runs, because the lounge starts its session
        // by itself once enough frames have passed.
        UseFakeService(service);
    }
    void TearDown() override
    {
        MenuFixture::TearDown();
        // The session is reached through a free function and outlives the scene that started it.
        // One left over would be followed by the next test's lounge instead of a new one being
        // started.
        KwM::Scenes::ShutdownSessions();
        Network::SetOnlineClientMaker(nullptr);
        // Some tests install makers that hold references to their own local variables, so both
        // makers are cleared here before another test could call them.
        Kw::Scenes::SetOnlineRoomMaker({});
    }

    // The lounge, run until its 31st frame has started the online session.
    std::shared_ptr<OnlineLounge> EnterLounge()
    {
        auto lounge = StartOn([] { return Kw::Scenes::MakeOnlineLoungeScene(); });
        Frame(OnlineLounge::kStartFrame + 1);
        return lounge;
    }
    // The lounge once the service has accepted the session and listed `rooms`.
    std::shared_ptr<OnlineLounge> BrowseLounge(std::vector<Network::RoomInfo> rooms)
    {
        service->rooms = std::move(rooms);
        auto lounge = EnterLounge();
        // The state is set after the lounge has started its session, because that start puts the
        // fake into kStateConnecting and would overwrite a kStateConnected set earlier.
        service->state = Network::kStateConnected;
        Frame(3);
        return lounge;
    }

    int CountDrawn(const std::u16string& text) const
    {
        // Whole texts are compared, so a notice naming another address is not counted. The count
        // tells one notice from two lying over each other, which IsDrawn cannot do.
        const auto texts = DrawnTexts();
        return static_cast<int>(std::count(texts.begin(), texts.end(), text));
    }
    // Clicks the middle of the button: one at (100, 50) sized 200 by 40 is clicked at (200, 70).
    // The frame between the move and the click gives the layers an update with the pointer already
    // there. The pointer stays where it is afterwards, which can take the selection from a list
    // row chosen by key.
    void ClickButton(const Kw::Scenes::ButtonObject& button)
    {
        const auto position = button.GetPosition();
        const auto size = button.GetButtonSize();
        MoveMouse(position.X + size.X / 2, position.Y + size.Y / 2);
        Frame();
        Click(0);
    }
    // Frames at the pace of a running game beside a peer of the real room service, so that the
    // service has time to answer; whether `done` held within 1,200 of them.
    bool RunBeside(Network::CloudClient& peer, const std::function<bool()>& done)
    {
        // The peer has no scene to drive it, so it is serviced here once per frame. The sleeps
        // alone allow 1,200 times 2 ms, about 2.4 seconds, before giving up; a condition that
        // holds sooner ends the loop at once.
        for (int frame = 0; frame < 1200 && !done(); ++frame) {
            Frame();
            peer.Service();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // `done` is asked once more after the loop, so it must still hold on a second call. A
        // condition that also pushes a button, as the waits for a listed room do, pushes it one
        // extra time.
        return done();
    }
    template <typename Dialog>
    std::shared_ptr<Dialog> Overlay(const OnlineLounge& lounge) const
    {
        // Null comes back both when nothing is laid over the list and when the overlay is of
        // another type, so a check against null also checks which dialog is open.
        return std::dynamic_pointer_cast<Dialog>(lounge.GetOverlay());
    }

    // Tests change this object in place. One that needs a fresh fake assigns to `*service`, which
    // keeps the object handed over in SetUp.
    std::shared_ptr<FakeRoomService> service = std::make_shared<FakeRoomService>();
};

TEST_F(OnlineLoungeTest, StartsTheSessionOnTheThirtyFirstFrameAndShowsTheListOnceConnected)
{
    auto lounge = StartOn([] { return Kw::Scenes::MakeOnlineLoungeScene(); });
    // Both sides of the boundary are checked: after kStartFrame frames there must be no session
    // yet, and the single frame that follows must make one.
    Frame(OnlineLounge::kStartFrame);
    EXPECT_EQ(KwM::Scenes::GetOnlineSession(), nullptr);
    EXPECT_TRUE(IsDrawn(u"接続中..."));
    Frame();
    ASSERT_NE(KwM::Scenes::GetOnlineSession(), nullptr);
    EXPECT_EQ(service->state, Network::kStateConnecting);

    // The rooms go in before the state changes, so the list is ready to be shown by the time the
    // connecting overlay closes.
    service->rooms = {ListedRoom(u"Alpha", u"1")};
    service->state = Network::kStateConnected;
    Frame(3);
    EXPECT_FALSE(IsDrawn(u"接続中..."));
    EXPECT_EQ(lounge->GetOverlay(), nullptr);
    EXPECT_TRUE(IsDrawn(u"Alpha"));
}

TEST_F(OnlineLoungeTest, ReturningFromARoomStartsNoSecondSessionAndShowsTheListAtTheFirstConnectedState)
{
    // The state a player comes back in is built by hand: a session is started, connected, let into
    // a hosted room and told to leave it, all before the lounge exists.
    ASSERT_TRUE(KwM::Scenes::StartOnlineSession());
    auto* session = KwM::Scenes::GetOnlineSession();
    service->state = Network::kStateConnected;
    session->Update();
    ASSERT_TRUE(session->HostRoom(u"Beta,KELVO_PC,5015,2,", KwM::Scenes::MakeStageId(u'F', 1, 1)));
    service->admit = true;
    // No lounge runs yet, so nothing else updates the session. The wait is bounded at 60 turns of
    // 5 ms, about 300 ms, and the assertion after it catches a session that did not get in.
    for (int i = 0; i < 60 && session->GetState() != KwM::Scenes::kClientInRoom; ++i) {
        session->Update();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_EQ(session->GetState(), KwM::Scenes::kClientInRoom);
    session->LeaveRoom();
    service->rooms = {ListedRoom(u"Beta", u"2")};

    auto lounge = StartOn([] { return Kw::Scenes::MakeOnlineLoungeScene(); });
    EXPECT_NE(lounge->GetOverlay(), nullptr) << "the connecting overlay stays while the room is being left";
    // Two frames are far fewer than kStartFrame, so a list shown now cannot have waited for the
    // frame on which a lounge starts a session.
    Frame(2);
    EXPECT_EQ(lounge->GetOverlay(), nullptr);
    EXPECT_TRUE(IsDrawn(u"Beta"));
    // Runs past the frame where a new session would be started. The same pointer afterwards shows
    // that the old session was kept, and the missing failure notice shows that no second start was
    // tried and refused.
    Frame(OnlineLounge::kStartFrame);
    EXPECT_EQ(KwM::Scenes::GetOnlineSession(), session);
    EXPECT_EQ(CountDrawn(u"接続に失敗しました。\n接続先: 127.0.0.1:5055"), 0);
}

// A session still there when the lounge opens (a game that hands it back to its room, a connection
// still being made) is followed, never replaced by a second one that could not start.
TEST_F(OnlineLoungeTest, ASessionAlreadyThereIsFollowedAndNoSecondOneStarted)
{
    ASSERT_TRUE(KwM::Scenes::StartOnlineSession());
    auto* session = KwM::Scenes::GetOnlineSession();
    auto lounge = EnterLounge();
    // The start frame has already passed inside EnterLounge. The fake is still connecting, so the
    // lounge has to show the wait for this session and not a failure.
    Frame(2);
    EXPECT_EQ(KwM::Scenes::GetOnlineSession(), session);
    EXPECT_EQ(CountDrawn(u"接続に失敗しました。\n接続先: 127.0.0.1:5055"), 0);
    EXPECT_TRUE(IsDrawn(u"接続中..."));

    service->rooms = {ListedRoom(u"Gamma", u"3")};
    service->state = Network::kStateConnected;
    Frame(3);
    EXPECT_TRUE(IsDrawn(u"Gamma"));
}

// The session's notices wait for the lounge's list and come one at a time, oldest first: each
// after the one before it is closed.
TEST_F(OnlineLoungeTest, TheSessionsNoticesComeOneAtATimeInTheirOrder)
{
    ASSERT_TRUE(KwM::Scenes::StartOnlineSession());
    auto* session = KwM::Scenes::GetOnlineSession();
    // The notices are raised before any lounge exists, so the session has to keep them, in order,
    // until a list is there to show them.
    session->RaiseNotice(KwM::Scenes::RoomNotice::kStageNotLoaded);
    session->RaiseNotice(KwM::Scenes::RoomNotice::kHostLeft);
    const std::u16string notLoaded = u"ステージを読み込めなかったため、\nゲームを開始できませんでした。";
    const std::u16string hostLeft = u"ホストが退室したため、ルームを出ました。";
    auto lounge = EnterLounge();
    Frame(2);
    EXPECT_FALSE(IsDrawn(notLoaded) || IsDrawn(hostLeft)) << "not over the connecting overlay";
    service->state = Network::kStateConnected;
    Frame(3);
    EXPECT_EQ(CountDrawn(notLoaded), 1);
    EXPECT_EQ(CountDrawn(hostLeft), 0);
    Press(Keys::Escape);
    // The next notice is not there at the moment of the press: the frames after it let the lounge
    // see that the first one is closed and bring up the second.
    Frame(2);
    EXPECT_EQ(CountDrawn(notLoaded), 0);
    EXPECT_EQ(CountDrawn(hostLeft), 1);
    Press(Keys::Escape);
    Frame(2);
    EXPECT_EQ(CountDrawn(hostLeft), 0);
    EXPECT_EQ(eng::Engine::GetCurrentScene(), lounge) << "the lounge stays";
}

// Closing is the player's answer: a notice that goes away with its lounge (the room came, the game
// shut down) leads nowhere, where leaving for the title from a scene already gone ended the game.
TEST_F(OnlineLoungeTest, ANoticeThatGoesWithItsLoungeLeadsNowhere)
{
    // Capturing starts before EnterLounge because the refused start writes its warning while the
    // lounge's frames run.
    StderrCapture warnings;
    service->connectAccepted = false;
    auto lounge = EnterLounge();
    Frame(2);
    ASSERT_TRUE(IsDrawn(u"接続に失敗しました。\n接続先: 127.0.0.1:5055"));
    // The lounge is replaced while its notice is still open, so the notice goes without the player
    // having closed it.
    auto plain = std::make_shared<eng::Scene>();
    eng::Engine::ChangeScene(plain, true);
    // Sixty frames give a wrongly requested change time to show itself. The plain scene must still
    // be current and no other may be waiting.
    Frame(60);
    EXPECT_EQ(eng::Engine::GetCurrentScene(), plain);
    EXPECT_EQ(eng::Engine::GetNextScene(), nullptr);
    EXPECT_TRUE(warnings.Told("no room service answered")) << warnings.Said();
}

// Notices over one another close on one press, which the top one takes, and the lounge leaves for
// the title once, however many of them lead there.
TEST_F(OnlineLoungeTest, StackedNoticesCloseTogetherOnOnePressAndTheLoungeLeavesOnce)
{
    auto lounge = BrowseLounge({});
    // Three notices are stacked. The join failure leads nowhere when closed, while each of the two
    // disconnections leads to the title, so leaving once per notice would count 2 below instead of
    // 1.
    lounge->ShowJoinFailedNotice();
    lounge->ShowDisconnectedNotice();
    lounge->ShowDisconnectedNotice();
    Frame();
    int asked = 0;
    // The watcher is set after the lounge has opened, so that scene change is not counted. It is
    // removed straight after the press because it refers to the local `asked`.
    eng::Engine::SetSceneChangeWatcher([&asked](const eng::Scene*) { ++asked; });
    Press(Keys::Escape);
    eng::Engine::SetSceneChangeWatcher({});
    EXPECT_FALSE(IsDrawn(u"入室に失敗しました。"));
    EXPECT_FALSE(IsDrawn(u"切断されました。"));
    EXPECT_EQ(asked, 1);
    Frame(90);
    EXPECT_NE(std::dynamic_pointer_cast<Kw::Scenes::Title>(eng::Engine::GetCurrentScene()), nullptr);
}

TEST_F(OnlineLoungeTest, AFailedConnectionShowsOneNoticeWhoseClosingLeavesForTheTitle)
{
    StderrCapture warnings;
    // There are two ways to the same notice: a session that cannot start, and one that starts and
    // then loses the service while still connecting.
    struct Case {
        const char* name;
        bool accepted;  // the session starts and then loses the service, or it cannot start at all
    };
    for (const Case c : {Case{"refused", false}, Case{"lost while connecting", true}}) {
        SCOPED_TRACE(c.name);
        service->connectAccepted = c.accepted;
        service->state = Network::kStateDisconnected;
        auto lounge = EnterLounge();
        // An accepted start has moved the fake to kStateConnecting, so the state is set back here
        // to make the loss happen. For the refused case this changes nothing.
        service->state = Network::kStateDisconnected;
        // Several frames run although the notice is expected sooner, so that one raised again on
        // each update would push the count above 1.
        Frame(5);
        EXPECT_EQ(CountDrawn(u"接続に失敗しました。\n接続先: 127.0.0.1:5055"), 1)
            << "the notice names the address tried";
        Press(Keys::Escape);
        // Leaving for the title takes many frames, so the scene and the session are looked at only
        // after 120 of them. By then the session must be gone too.
        Frame(120);
        EXPECT_NE(std::dynamic_pointer_cast<Kw::Scenes::Title>(eng::Engine::GetCurrentScene()), nullptr);
        EXPECT_EQ(KwM::Scenes::GetOnlineSession(), nullptr);
        // Each case ends its own game, so the next one opens a new lounge instead of going on from
        // the title this one reached.
        shell->Shutdown();
        shell.reset();
    }
    EXPECT_TRUE(warnings.Told("no room service answered")) << warnings.Said();
}

// A room service that stopped, and said so, is told as such in the lounge and in the lost-connection
// scene of the room and of a game; any other end leaves that scene its own words.
TEST_F(OnlineLoungeTest, AStoppedServiceIsToldAsSuchInTheLoungeAndTheLostConnectionScene)
{
    using Cause = Network::ConnectionEnd::Cause;
    BrowseLounge({});
    // Gives the fake an end of the connection, then makes the lost-connection scene and reads its
    // message without ever running the scene. If the maker returns another type of scene, the
    // message reads as empty instead of a null pointer being followed.
    const auto lostSceneSays = [this](Cause cause, int32_t code) {
        service->end = {cause, u"127.0.0.1:5056", code};
        const auto lost =
            std::dynamic_pointer_cast<Kw::Scenes::DisconnectedNetwork>(Kw::Scenes::MakeLostConnectionScene());
        return lost != nullptr ? lost->message : u"";
    };
    // The code 1040 comes with two different causes and the scene keeps its own words both times;
    // it is the cause Stopped that brings the other text.
    EXPECT_EQ(lostSceneSays(Cause::Ended, 1040), Kw::Scenes::DisconnectedNetwork::kMessage);
    EXPECT_EQ(lostSceneSays(Cause::NoAnswer, 1040), Kw::Scenes::DisconnectedNetwork::kMessage);
    EXPECT_EQ(lostSceneSays(Cause::Stopped, 1044), Kw::Scenes::kServiceStoppedNotice);
    // The last call above left Stopped in `service->end`, and the lounge reads that end when its
    // connection drops here. The Stopped check therefore has to come last of the three.
    service->state = Network::kStateDisconnected;
    Frame(3);
    EXPECT_TRUE(IsDrawn(Kw::Scenes::kServiceStoppedNotice));
}

TEST_F(OnlineLoungeTest, AFailedJoinShowsItsNoticeAndTheListTakesInputAgainOnceItIsClosed)
{
    auto lounge = BrowseLounge({ListedRoom(u"Open", u"7")});
    // S steps down to the first row and Enter pushes it.
    Press(Keys::S);
    Press(Keys::Enter);
    // The name sent is a list of fields joined by commas: the shown name, KELVO_PC, 5015, the
    // second value given to ListedRoom, and the hash of the password. A room without a password
    // ends in the bare comma.
    ASSERT_EQ(service->joined, std::vector<std::u16string>{u"Open,KELVO_PC,5015,7,"});
    Frame();
    // The wait for the room's game server shows as the wait for the lounge's own connection does.
    ASSERT_NE(Overlay<Kw::Scenes::OnlineLoungeConnecting_Layer>(*lounge), nullptr);
    EXPECT_TRUE(IsDrawn(u"接続中..."));
    Press(Keys::Escape);
    EXPECT_EQ(eng::Engine::GetCurrentScene(), lounge) << "the overlay takes the keys";

    // The fake goes from entering back to connected without having admitted anyone. That is how a
    // failed join looks to the lounge.
    service->state = Network::kStateConnected;
    Frame(2);
    EXPECT_EQ(lounge->GetOverlay(), nullptr);
    EXPECT_EQ(CountDrawn(u"入室に失敗しました。"), 1);
    Press(Keys::Escape);
    EXPECT_FALSE(IsDrawn(u"入室に失敗しました。"));
    EXPECT_EQ(eng::Engine::GetCurrentScene(), lounge) << "Escape closed the notice only";
    // No S comes before this Enter. The second join shows that the row kept its selection while
    // the overlay and the notice were on top.
    Press(Keys::Enter);
    EXPECT_EQ(service->joined.size(), 2u);
}

// A room whose game server cannot be reached (its port dropped by a firewall) fails the entry
// alone: the player stays in the lounge, reads that the entry failed and which address did not
// answer, and from the list may click another room or the same one, create a room or go back.
TEST_F(OnlineLoungeTest, ARoomOutOfReachLeavesThePlayerInTheLoungeNamingItsAddress)
{
    StderrCapture warnings;
    enum class Next { AnotherRoom, SameRoom, CreateRoom, Return };
    struct Case {
        const char* what;
        Next next;
    };
    const Case cases[] = {
        {"another room", Next::AnotherRoom},
        {"the same room again", Next::SameRoom},
        {"a room of one's own", Next::CreateRoom},
        {"back to the title", Next::Return},
    };
    const std::u16string failed = u"入室に失敗しました。\n接続先: 10.77.0.1:5057";
    // Each case starts with a fresh fake and a new lounge, so the sizes of `joined` and `hosted`
    // count only what that case sent.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        *service = FakeRoomService();
        auto lounge = BrowseLounge({ListedRoom(u"Far", u"7"), ListedRoom(u"Near", u"8")});
        // The list layer belongs to the lounge, so this reference and the rows read through it are
        // good only while `lounge` is held.
        const auto& list = *lounge->GetListLayer();
        ClickButton(*list.GetRows()[0].button);
        ASSERT_EQ(service->joined.size(), 1u);
        Frame();
        ASSERT_NE(Overlay<Kw::Scenes::OnlineLoungeConnecting_Layer>(*lounge), nullptr);

        // The transport gave the game server up and is back on the master server.
        service->entryEnd = {Network::ConnectionEnd::Cause::NoAnswer, u"10.77.0.1:5057", -5};
        service->state = Network::kStateConnected;
        Frame(2);
        EXPECT_EQ(CountDrawn(failed), 1);
        // The same address under the heading for a lost service connection would tell the player
        // that the lounge itself is offline, so that wording must not appear.
        EXPECT_FALSE(IsDrawn(u"接続に失敗しました。\n接続先: 10.77.0.1:5057"));
        EXPECT_EQ(lounge->GetOverlay(), nullptr);
        Press(Keys::Escape);
        EXPECT_FALSE(IsDrawn(failed));
        ASSERT_EQ(eng::Engine::GetCurrentScene(), lounge) << "closing the notice leaves the player in the lounge";
        ASSERT_NE(KwM::Scenes::GetOnlineSession(), nullptr);

        switch (c.next) {
        case Next::AnotherRoom:
        case Next::SameRoom:
            // Row 0 is Far, the room that just failed, and row 1 is Near. Trying Far again has to
            // send exactly the name sent the first time, so it is compared with the first entry of
            // `joined`.
            ClickButton(*list.GetRows()[c.next == Next::SameRoom ? 0 : 1].button);
            ASSERT_EQ(service->joined.size(), 2u);
            EXPECT_EQ(service->joined.back(),
                      c.next == Next::SameRoom ? service->joined.front() : u"Near,KELVO_PC,5015,8,");
            EXPECT_EQ(service->state, Network::kStateEntering);
            break;
        // The dialog is confirmed as it opens, with nothing typed. What counts is that the failed
        // entry left the service able to take a new room.
        case Next::CreateRoom: {
            ClickButton(*list.GetLayout().Button(u"CreateRoom"));
            auto dialog = Overlay<Kw::Scenes::OnlineLoungeRoomLayer>(*lounge);
            ASSERT_NE(dialog, nullptr);
            ClickButton(*dialog->GetLayout().Button(u"Create"));
            EXPECT_EQ(service->hosted.size(), 1u);
            EXPECT_EQ(service->state, Network::kStateEntering);
            break;
        }
        case Next::Return:
            ClickButton(*list.GetLayout().Button(u"Return"));
            Frame(120);
            EXPECT_NE(std::dynamic_pointer_cast<Kw::Scenes::Title>(eng::Engine::GetCurrentScene()), nullptr);
            EXPECT_EQ(KwM::Scenes::GetOnlineSession(), nullptr);
            break;
        }
        shell->Shutdown();
        shell.reset();
        // Apart from the way back to the title, the cases end with a session still entering a
        // room. It has to go, because the next lounge would follow it instead of starting its own.
        KwM::Scenes::ShutdownSessions();
    }
    EXPECT_TRUE(warnings.Told("the room's game server did not answer at 10.77.0.1:5057")) << warnings.Said();
}

TEST_F(OnlineLoungeTest, ThePasswordDialogJoinsOnlyWithAPassword)
{
    // A room listed with a hash counts as locked, and the hash of what the player types has to
    // match it.
    const std::u16string hash = Network::HashRoomPassword(u"pw");
    auto lounge = BrowseLounge({ListedRoom(u"Locked", u"9", hash)});
    EXPECT_TRUE(IsDrawn(u"パスワードが必要です。"));
    Press(Keys::S);
    Press(Keys::Enter);
    auto dialog = Overlay<Kw::Scenes::OnlineLoungeInputLayer>(*lounge);
    ASSERT_NE(dialog, nullptr);
    // Neither key may act on the dialog: Enter must not confirm it and Escape must not close it.
    Press(Keys::Enter);
    Press(Keys::Escape);
    EXPECT_TRUE(dialog->HasScene()) << "the dialog takes the mouse only";
    // Connect with an empty box closes the dialog and sends no join, so the player is back at the
    // list.
    ClickButton(*dialog->GetLayout().Button(u"Connect"));
    EXPECT_FALSE(dialog->HasScene());
    EXPECT_TRUE(service->joined.empty());

    // The pointer left the row for the button: the row is chosen again.
    Press(Keys::S);
    Press(Keys::Enter);
    // Holding the first dialog keeps its memory in use, so the new dialog cannot land at the same
    // address and the comparison below really tells two objects apart.
    const auto first = dialog;
    dialog = Overlay<Kw::Scenes::OnlineLoungeInputLayer>(*lounge);
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(dialog, first);
    dialog->GetPasswordBox()->SetText(u"pw");
    Frame();
    // The box draws one asterisk for each character typed, two for "pw".
    EXPECT_TRUE(IsDrawn(u"**"));
    ClickButton(*dialog->GetLayout().Button(u"Connect"));
    // What is sent ends in the hash, not in the password as typed.
    EXPECT_EQ(service->joined, std::vector<std::u16string>{u"Locked,KELVO_PC,5015,9," + hash});
}

TEST_F(OnlineLoungeTest, TheCreateDialogOffersTheLastRoomAndCleansTheName)
{
    // The saved values are written before the dialog opens, since it fills its boxes from them
    // when it is made.
    SaveData::Instance().roomName = u"Mine";
    SaveData::Instance().roomPassword = u"pw";
    auto lounge = BrowseLounge({});
    lounge->OpenCreateRoomDialog();
    Frame();
    auto dialog = Overlay<Kw::Scenes::OnlineLoungeRoomLayer>(*lounge);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetNameBox()->GetText(), u"Mine");
    EXPECT_EQ(dialog->GetPasswordBox()->GetText(), u"pw");

    struct Case {
        std::u16string typed;
        std::u16string name;
        std::u16string password;
    };
    // Nine digits are cut to eight in both boxes. The emoji takes two UTF-16 units, so seven
    // digits and the emoji make nine; it is dropped whole, leaving seven, instead of being cut
    // into half a character. Commas separate the fields of a full room name, so the name loses
    // them, while the password box keeps them.
    const Case cases[] = {
        {u"123456789", u"12345678", u"12345678"},
        {u"1234567\U0001F600", u"1234567", u"1234567"},
        {u"a,b,c", u"abc", u"a,b,c"},
    };
    for (const Case& c : cases) {
        dialog->GetNameBox()->SetText(c.typed);
        dialog->GetPasswordBox()->SetText(c.typed);
        // The boxes are cleaned during an update, so a frame must pass between setting the text
        // and reading it back.
        Frame();
        EXPECT_EQ(dialog->GetNameBox()->GetText(), c.name);
        EXPECT_EQ(dialog->GetPasswordBox()->GetText(), c.password);
    }

    dialog->GetNameBox()->SetText(u"");
    dialog->GetPasswordBox()->SetText(u"");
    Frame();
    ClickButton(*dialog->GetLayout().Button(u"Create"));
    ASSERT_EQ(service->hosted.size(), 1u);
    // With no name typed the room is called Room. Only the start and the end are compared, because
    // the field between them is chosen when the room is created. The closing comma with nothing
    // after it means no password.
    EXPECT_TRUE(service->hosted[0].starts_with(u"Room,KELVO_PC,5015,"));
    EXPECT_TRUE(service->hosted[0].ends_with(u","));
    // A name falls back to Room only when nothing is left once the commas are gone: ",," becomes
    // empty and then Room, while two spaces stay as they are.
    EXPECT_EQ(Kw::Scenes::CreatedRoomName(u"  "), u"  ");
    EXPECT_EQ(Kw::Scenes::CreatedRoomName(u",,"), u"Room");
}

TEST_F(OnlineLoungeTest, CancelSendsNothingAndSoundsTheCancel)
{
    auto lounge = BrowseLounge({});
    lounge->OpenCreateRoomDialog();
    Frame();
    auto dialog = Overlay<Kw::Scenes::OnlineLoungeRoomLayer>(*lounge);
    ASSERT_NE(dialog, nullptr);
    // Throws away the sounds played while the lounge and the dialog opened, so the list read after
    // the click holds only what the click caused.
    TakePlays();
    ClickButton(*dialog->GetLayout().Button(u"Cancel"));
    EXPECT_FALSE(dialog->HasScene());
    EXPECT_FALSE(dialog->confirmed);
    EXPECT_TRUE(service->hosted.empty());
    const auto played = TakePlayedPaths();
    EXPECT_NE(std::find(played.begin(), played.end(), "SoundEffect/GameUI/Cancel.wav"), played.end());
}

TEST_F(OnlineLoungeTest, RowsShowTheRoomsStatesAndEmptyBeyondAShrinkingList)
{
    auto full = ListedRoom(u"Full", u"3", u"", 2);
    auto other = ListedRoom(u"Other", u"4");
    // The other rooms carry 5015. This single difference is what turns the row's text into the one
    // about versions and disables it.
    other.versionKey = u"5014";
    auto lounge = BrowseLounge({ListedRoom(u"Free", u"1"), ListedRoom(u"Locked", u"2", u"ab"), full,
                                ListedRoom(u"Closed", u"5", u"", 1, false), other});
    const auto& layer = *lounge->GetListLayer();
    const auto& rows = layer.GetRows();
    const auto origin = rows[0].button->GetPosition();
    struct Expected {
        std::u16string name;
        std::u16string state;
        bool enabled;
    };
    // A full room and a closed one read alike, as being played. A locked room stays enabled,
    // because pushing its row is what opens the password dialog.
    const Expected expected[] = {
        {u"Free", u"", true},
        {u"Locked", u"パスワードが必要です。", true},
        {u"Full", u"プレイ中です。", false},
        {u"Closed", u"プレイ中です。", false},
        {u"Other", u"バージョンが異なります。", false},
    };
    for (int r = 0; r < 5; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(rows[r].name->GetText(), expected[r].name);
        EXPECT_EQ(rows[r].state->GetText(), expected[r].state);
        EXPECT_EQ(rows[r].button->enabled, expected[r].enabled);
        EXPECT_TRUE(rows[r].button->GetIsDrawn());
        // Rows lie 35 apart, so the fourth (r = 3) is 105 below the first. The name and the state
        // stand 30 and 200 to the right of the button's left edge.
        EXPECT_EQ(rows[r].button->GetPosition().Y, origin.Y + 35.0f * r);
        EXPECT_EQ(rows[r].name->GetPosition().X, origin.X + 30);
        EXPECT_EQ(rows[r].state->GetPosition().X, origin.X + 200);
    }

    service->rooms = {ListedRoom(u"Free", u"1")};
    ClickButton(*layer.GetLayout().Button(u"ReviewRoom"));
    EXPECT_EQ(rows[0].name->GetText(), u"Free");
    // Rows 1 to 4 held rooms a moment ago. Each has to lose its texts, its drawing and its push,
    // or the player would see and click rooms that are gone.
    for (int r = 1; r < OnlineLounge_Layer::kRowCount; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(rows[r].name->GetText(), u"");
        EXPECT_EQ(rows[r].state->GetText(), u"");
        EXPECT_FALSE(rows[r].button->GetIsDrawn());
        EXPECT_FALSE(rows[r].button->enabled);
    }
    // Calls the handler directly, past the disabled button. With one room listed, row 1 has no
    // room behind it, so the handler itself must check for one before joining.
    rows[1].button->onPush();
    EXPECT_TRUE(service->joined.empty());
}

TEST_F(OnlineLoungeTest, WithNoJoinableRoomUpSelectsNothingAndDownSelectsTheFirstRowWhichDoesNothing)
{
    auto lounge = BrowseLounge({ListedRoom(u"Full", u"3", u"", 2), ListedRoom(u"Full2", u"4", u"", 2)});
    const auto& rows = lounge->GetListLayer()->GetRows();
    // Moving up finds no joinable room here and must leave every row unselected, whereas moving
    // down still lands on the first row although it is disabled.
    Press(Keys::W);
    EXPECT_TRUE(std::none_of(rows.begin(), rows.end(), [](const auto& row) { return row.button->IsSelected(); }));
    // A disabled row loses the selection at its next update: look in the frame of the key.
    Recorder().SetKey(Keys::S, true);
    Frame();
    EXPECT_TRUE(rows[0].button->IsSelected());
    Recorder().SetKey(Keys::S, false);
    Frame();
    // Enter must neither join a full room nor leave the lounge.
    Press(Keys::Enter);
    EXPECT_TRUE(service->joined.empty());
    EXPECT_EQ(eng::Engine::GetCurrentScene(), lounge);
}

TEST_F(OnlineLoungeTest, TheGamepadAloneWorksTheList)
{
    auto lounge = BrowseLounge({ListedRoom(u"Full", u"1", u"", 2), ListedRoom(u"Open", u"2")});
    Recorder().SetJoystickConnected(true);
    Frame();
    // Joinable rooms come first, so the stick's first step down reaches one.
    Recorder().SetJoystickAxis(1, 1.0f);
    Frame();
    // The stick goes back to the middle and a frame passes, so the one push counts as a single
    // step and does not go on moving the selection.
    Recorder().SetJoystickAxis(1, 0.0f);
    Frame();
    PressPad(7);
    EXPECT_EQ(service->joined, std::vector<std::u16string>{u"Open,KELVO_PC,5015,2,"});
    // Back to connected without being admitted means that the join failed, so a notice now lies
    // over the list. Pad button 9 closes it here, and the same button leaves for the title below,
    // once nothing covers the list.
    service->state = Network::kStateConnected;
    Frame(2);
    PressPad(9);
    EXPECT_FALSE(IsDrawn(u"入室に失敗しました。"));

    service->rooms.push_back(ListedRoom(u"New", u"3"));
    PressPad(5);
    const auto& rows = lounge->GetListLayer()->GetRows();
    EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [](const auto& row) { return row.name->GetText() == u"New"; }));
    PressPad(4);
    EXPECT_NE(Overlay<Kw::Scenes::OnlineLoungeRoomLayer>(*lounge), nullptr);
    // The dialog is removed by hand because while it is open it keeps the list from reading the
    // pad, and button 9 would not lead to the title.
    lounge->GetOverlay()->Dispose();
    Frame();
    PressPad(9);
    Frame(120);
    EXPECT_NE(std::dynamic_pointer_cast<Kw::Scenes::Title>(eng::Engine::GetCurrentScene()), nullptr);
}

TEST_F(OnlineLoungeTest, AnEnteredRoomLeadsToTheRoomScene)
{
    std::shared_ptr<eng::Scene> room;
    // The maker hands out a plain scene and remembers it in `room`. A null `room` later means that
    // the lounge never asked for a room scene.
    Kw::Scenes::SetOnlineRoomMaker([&room] { return room = std::make_shared<eng::Scene>(); });
    auto lounge = BrowseLounge({});
    lounge->OpenCreateRoomDialog();
    Frame();
    auto dialog = Overlay<Kw::Scenes::OnlineLoungeRoomLayer>(*lounge);
    ASSERT_NE(dialog, nullptr);
    ClickButton(*dialog->GetLayout().Button(u"Create"));
    // Admission is granted only after Create was clicked, so the lounge first goes through
    // entering. The 90 frames cover both the entry and the change of scene.
    service->admit = true;
    Frame(90);
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(eng::Engine::GetCurrentScene(), room);
}

TEST_F(OnlineLoungeTest, ANoticeClosedByARightClickAndEscapeTogetherClosesOnce)
{
    // The notice stands on a plain scene without a lounge, so its own handling of input is all
    // that decides how often onClose runs.
    StartOnPlainScene();
    int closed = 0;
    auto notice = std::make_shared<Kw::Scenes::OnlineLoungeNews_Layer>();
    notice->message = u"切断されました。";
    notice->onClose = [&closed] { ++closed; };
    eng::Engine::GetCurrentScene()->AddLayer(notice);
    Frame();
    // Both inputs go down before the same frame and stay down for three. A notice that answered
    // each of them, or answered again in a later frame, would count more than one closing.
    Recorder().SetMouseButton(1, true);
    Recorder().SetKey(Keys::Escape, true);
    Frame(3);
    EXPECT_EQ(closed, 1);
}

TEST_F(OnlineLoungeTest, AMissingButtonGetsAStandInThatNothingPushes)
{
    StderrCapture warnings;
    StartOnPlainScene();
    const Kw::Scenes::MenuLayout empty;
    bool pushed = false;
    // A layout without the button still yields a button that is not null, so callers can place and
    // read it without checking. It is disabled and must not run the handler given here, even when
    // pushed directly.
    const auto button = Kw::Scenes::SetUpLoungeButton(empty, u"Return", [&pushed] { pushed = true; });
    ASSERT_NE(button, nullptr);
    button->Push();
    EXPECT_FALSE(pushed);
    EXPECT_FALSE(button->enabled);
    EXPECT_TRUE(warnings.Told("the layout has no button")) << warnings.Said();
}

// The whole way through the local room service: a room another peer hosts with a password is
// listed, a wrong password fails to join it with the notice, and a room created with a password
// leads to the room scene.
TEST_F(OnlineLoungeTest, ThroughTheRoomServiceAWrongPasswordFailsAndACreatedRoomIsEntered)
{
    RoomServer::RoomService roomService;
    ASSERT_TRUE(roomService.valid());
    roomService.start();
    const std::string address = roomService.address(RoomServer::RoomService::Role::Name, RoomServer::ClientLink::Transport::Udp);
    // Copying char by char into UTF-16 is enough, since an address holds only ASCII characters.
    // The maker below captures the settings by value because it runs later, when the lounge starts
    // its session.
    const Network::RoomServiceSettings settings{.nameServer = std::u16string(address.begin(), address.end())};
    Network::SetOnlineClientMaker([settings] { return std::make_unique<Network::CloudClient>(settings); });
    std::shared_ptr<eng::Scene> room;
    Kw::Scenes::SetOnlineRoomMaker([&room] { return room = std::make_shared<eng::Scene>(); });

    // A second client plays the other player. It is outside the lounge's session, so it moves on
    // only when RunBeside services it.
    Network::CloudClient peer(settings);
    ASSERT_TRUE(peer.Connect());
    const auto runUntil = [&](const std::function<bool()>& done) { return RunBeside(peer, done); };

    auto lounge = StartOn([] { return Kw::Scenes::MakeOnlineLoungeScene(); });
    ASSERT_TRUE(runUntil([&] { return peer.GetState() == Network::kStateConnected; }));
    ASSERT_TRUE(peer.HostRoom(u"Guest,KELVO_PC,5015,12," + Network::HashRoomPassword(u"secret")));
    // Both sides must be ready before the list is asked for: the lounge connected and uncovered,
    // and the peer's room in existence.
    ASSERT_TRUE(runUntil([&] { return lounge->GetOverlay() == nullptr && peer.GetState() == Network::kStateInRoom; }));
    const auto& list = *lounge->GetListLayer();
    // The room may reach the listing later than the peer enters it, so the list is asked for again
    // on each turn until the name appears.
    ASSERT_TRUE(runUntil([&] {
        list.GetLayout().Button(u"ReviewRoom")->Push();
        return list.GetRows()[0].name->GetText() == u"Guest";
    }));
    EXPECT_EQ(list.GetRows()[0].state->GetText(), u"パスワードが必要です。");

    Press(Keys::S);
    Press(Keys::Enter);
    auto password = Overlay<Kw::Scenes::OnlineLoungeInputLayer>(*lounge);
    ASSERT_NE(password, nullptr);
    // The hash of "wrong" differs from the one at the end of the peer's room name, so the join has
    // to be refused by the running service and not by the dialog.
    password->GetPasswordBox()->SetText(u"wrong");
    ClickButton(*password->GetLayout().Button(u"Connect"));
    ASSERT_TRUE(runUntil([&] { return IsDrawn(u"入室に失敗しました。"); }));
    Press(Keys::Escape);

    lounge->OpenCreateRoomDialog();
    Frame();
    auto create = Overlay<Kw::Scenes::OnlineLoungeRoomLayer>(*lounge);
    ASSERT_NE(create, nullptr);
    create->GetNameBox()->SetText(u"Mine");
    create->GetPasswordBox()->SetText(u"pw");
    ClickButton(*create->GetLayout().Button(u"Create"));
    ASSERT_TRUE(runUntil([&] { return room != nullptr && eng::Engine::GetCurrentScene() == room; }));
    roomService.stop();
}

// A connection whose connect to one address goes to another: the room's game server put where
// nothing listens, as a firewall on the host's side would leave it out of reach.
class RedirectedConnection : public Cloud::Matchmaking::WirePeerConnection {
public:
    RedirectedConnection(Cloud::Wire::WireListener& listener, uint8_t protocol, std::string from, std::string to)
        : WirePeerConnection(listener, protocol), from_(std::move(from)), to_(std::move(to))
    {}
    // Only an address equal to `from_` is exchanged; any other, such as the name server's, is
    // connected to as asked. The exchange happens below the client, which still knows the address
    // it asked for, and that is the one the notice has to show.
    bool connect(const Cloud::Common::JString& address, const Cloud::Common::JString& appID) override
    {
        const bool redirected = Cloud::Matchmaking::Testing::utf8(address) == from_;
        return WirePeerConnection::connect(redirected ? Cloud::Common::JString(to_.c_str()) : address, appID);
    }

private:
    const std::string from_;
    const std::string to_;
};

// The whole way through the local room service, over both transports: a listed room whose game
// server does not answer (its port closed) fails the entry alone; the player stays connected in
// the lounge and reads the game server's address, and the room stays listed.
TEST_F(OnlineLoungeTest, ThroughTheRoomServiceARoomOutOfReachFailsTheEntryAlone)
{
    StderrCapture warnings;
    using Transport = RoomServer::ClientLink::Transport;
    using Role = RoomServer::RoomService::Role;
    RoomServer::RoomService roomService;
    ASSERT_TRUE(roomService.valid());
    roomService.start();
    // Ports nothing listens on: a service's own once it has gone.
    const auto closedGame = [](Transport transport) {
        RoomServer::RoomService gone;
        return gone.address(Role::Game, transport);
    };
    for (const Transport transport : {Transport::Udp, Transport::Tcp}) {
        SCOPED_TRACE(transport == Transport::Udp ? "UDP" : "TCP");
        const std::string name = roomService.address(Role::Name, transport);
        const std::string game = roomService.address(Role::Game, transport);
        const std::string closed = closedGame(transport);
        // The protocol is the truth value of the comparison: 1 for TCP and 0 for UDP.
        const Network::RoomServiceSettings settings{.nameServer = std::u16string(name.begin(), name.end()),
                                                    .connectionProtocol = uint8_t(transport == Transport::Tcp)};
        Network::SetOnlineClientMaker([settings, game, closed] {
            // The second argument is a factory for the client's connections, so the ones made for
            // the lounge are redirected. The peer below is built without it, reaches the real game
            // server and can host the room that the lounge then fails to enter.
            return std::make_unique<Network::CloudClient>(settings, [game, closed](Cloud::Wire::WireListener& listener,
                                                                                   uint8_t protocol) {
                return Cloud::Matchmaking::PeerConnectionPtr(
                    Cloud::Common::MemoryManagement::allocate<RedirectedConnection>(listener, protocol, game, closed));
            });
        });
        Network::CloudClient peer(settings);
        ASSERT_TRUE(peer.Connect());
        const auto runUntil = [&](const std::function<bool()>& done) { return RunBeside(peer, done); };
        auto lounge = StartOn([] { return Kw::Scenes::MakeOnlineLoungeScene(); });
        ASSERT_TRUE(runUntil([&] { return peer.GetState() == Network::kStateConnected; }));
        ASSERT_TRUE(peer.HostRoom(u"Far,KELVO_PC,5015,12,"));
        const auto& list = *lounge->GetListLayer();
        ASSERT_TRUE(runUntil([&] {
            // The list is asked for only once the connecting overlay has gone.
            if (lounge->GetOverlay() == nullptr) {
                list.GetLayout().Button(u"ReviewRoom")->Push();
            }
            return list.GetRows()[0].name->GetText() == u"Far";
        }));

        ClickButton(*list.GetRows()[0].button);
        const std::u16string failed = u"入室に失敗しました。\n接続先: " + std::u16string(game.begin(), game.end());
        // The wait also ends when the connecting text disappears without the expected notice. A
        // wrong outcome is then reported by the next check at once, not after all 1,200 frames.
        EXPECT_TRUE(runUntil([&] { return IsDrawn(failed) || !IsDrawn(u"接続中..."); }));
        EXPECT_TRUE(IsDrawn(failed));
        const auto* session = KwM::Scenes::GetOnlineSession();
        ASSERT_NE(session, nullptr);
        // The session has to be connected again, not ended: the failed game server must not cost
        // the player the connection to the service.
        EXPECT_EQ(session->GetState(), KwM::Scenes::kClientConnected);
        Press(Keys::Escape);
        EXPECT_EQ(eng::Engine::GetCurrentScene(), lounge);
        EXPECT_EQ(list.GetRows()[0].name->GetText(), u"Far");

        // The same room service runs on for the second transport, so this peer leaves it before
        // another one hosts a room under the same name.
        peer.Disconnect();
        shell->Shutdown();
        shell.reset();
        KwM::Scenes::ShutdownSessions();
    }
    roomService.stop();
    EXPECT_TRUE(warnings.Told("the room's game server did not answer")) << warnings.Said();
}

// Through a room service on a LAN address whose clients from that address already hold their
// share of places: a newcomer over UDP is told by the service that it is full, one over TCP finds
// its connection closed at once, and both read that the service is full; a port where nothing
// listens reads as no answer, naming the address tried.
TEST_F(OnlineLoungeTest, ThroughTheRoomServiceAFullServiceAndNoAnswerReadApart)
{
    StderrCapture warnings;
    // Where no network namespaces can be made, this machine's own address beyond loopback stands
    // for a LAN's; what goes to it stays on the machine.
    const std::vector<uint32_t> own = RoomServer::ownAddresses();
    if (own.empty()) {
        GTEST_SKIP() << "this machine has no address outside loopback";
    }
    const uint32_t lan = own.front();
    using Transport = RoomServer::ClientLink::Transport;
    using Role = RoomServer::RoomService::Role;
    RoomServer::RoomService roomService(Cloud::Platform::TickClock::system(), RoomServer::Listening{lan});
    ASSERT_TRUE(roomService.valid());
    const auto portOf = [&](Transport transport) {
        const std::string address = roomService.address(Role::Name, transport);
        return static_cast<uint16_t>(std::stoi(address.substr(address.rfind(':') + 1)));
    };
    sockaddr_in server{};
    server.sin_family = AF_INET;
    // `lan` is in host byte order, while the socket address needs network byte order; the port is
    // turned round in the same way.
    server.sin_addr.s_addr = htonl(lan);
    server.sin_port = htons(portOf(Transport::Tcp));
    std::vector<int> held;
    // Takes every place the service grants to one address. The sockets are kept in `held` and stay
    // open until the cases are done, because a closed one could free its place for a newcomer.
    for (size_t i = 0; i < RoomServer::LinkPlaces::kMaxPerAddress; ++i) {
        held.push_back(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
        ASSERT_EQ(::connect(held.back(), reinterpret_cast<const sockaddr*>(&server), sizeof server), 0);
    }
    // The connects above succeed before the start because the listening socket is open once the
    // service is constructed. Starting only now means the held connections are already waiting
    // when the first lounge client arrives.
    roomService.start();

    const std::u16string host = [&] {
        const std::string text = RoomServer::dottedAddress(lan);
        return std::u16string(text.begin(), text.end());
    }();
    const auto number = [](uint16_t port) {
        const std::string text = std::to_string(port);
        return std::u16string(text.begin(), text.end());
    };
    // A port nothing listens on: the service's own TCP port once its service has gone.
    const uint16_t closed = [] {
        RoomServer::RoomService gone;
        const std::string address = gone.address(Role::Name, Transport::Tcp);
        return static_cast<uint16_t>(std::stoi(address.substr(address.rfind(':') + 1)));
    }();
    struct Case {
        const char* what;
        std::u16string nameServer;
        uint8_t protocol;
        std::u16string notice;
    };
    const std::u16string full = u"ルームサービスが満員です。\nしばらくしてから接続してください。";
    // The first two cases go to the LAN address, where the places are taken, with protocol 0 for
    // UDP and 1 for TCP. The third goes over TCP to a closed loopback port, so its notice names
    // that address.
    const Case cases[] = {
        {"full over UDP", host + u":" + number(portOf(Transport::Udp)), 0, full},
        {"full over TCP", host + u":" + number(portOf(Transport::Tcp)), 1, full},
        {"no answer", u"127.0.0.1:" + number(closed), 1, u"接続に失敗しました。\n接続先: 127.0.0.1:" + number(closed)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Network::RoomServiceSettings settings{.nameServer = c.nameServer, .connectionProtocol = c.protocol};
        Network::SetOnlineClientMaker([settings] { return std::make_unique<Network::CloudClient>(settings); });
        StartOn([] { return Kw::Scenes::MakeOnlineLoungeScene(); });
        // No peer takes part here, so the loop runs frames and sleeps without RunBeside, within
        // the same bound of 1,200 frames.
        for (int frame = 0; frame < 1200 && !IsDrawn(c.notice); ++frame) {
            Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        EXPECT_TRUE(IsDrawn(c.notice));
        EXPECT_FALSE(IsDrawn(u"切断されました。"));
        Press(Keys::Escape);
        Frame(120);
        EXPECT_EQ(KwM::Scenes::GetOnlineSession(), nullptr);
        shell->Shutdown();
        shell.reset();
    }
    roomService.stop();
    // Each of the two full cases must have left at least one link ended for this reason, which
    // shows that the service itself turned the clients away.
    EXPECT_GE(roomService.ends().count(RoomServer::LinkEnd::AddressFull), 2u);
    for (const int socket : held) {
        ::close(socket);
    }
    EXPECT_TRUE(warnings.Told("no room service answered")) << warnings.Said();
}

TEST(OnlineLoungeLayoutTest, RoomNamesOfOtherPlayersAreShownCleanAndShort)
{
    struct Case {
        std::u16string name;
        std::u16string shown;
    };
    // Line breaks, tabs and the delete character are dropped. The literal is split after \x7f
    // because the d would otherwise be read as another hex digit. Nineteen characters are cut to
    // sixteen. Fifteen digits and an emoji of two UTF-16 units make seventeen, so the emoji goes
    // whole and fifteen remain.
    const Case cases[] = {
        {u"Room", u"Room"},
        {u"a\nb\tc\x7f" u"d", u"abcd"},
        {u"0123456789abcdefXYZ", u"0123456789abcdef"},
        {u"012345678901234\U0001F600", u"012345678901234"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Kw::Scenes::ShownRoomName(c.name), c.shown);
    }
}

// Every reader of the lounge's input under each screen laid over it: a notice takes the clicks on
// the create dialog's name and password boxes, and the dialog or a notice takes the list's keys
// and pad buttons; without a cover each acts.
struct LoungeCoverCase {
    // Also becomes the last part of the test's name, so it must be unique in the table and made of
    // letters, digits or underscores.
    const char* name;
    bool dialog;  // the create dialog open under the cover (and read by the case)
    bool notice;  // a notice laid over everything
    // Takes the base fixture because LoungeCoverTest is declared further down; the functions
    // stored here cast back to it.
    std::function<void(OnlineLoungeTest&, OnlineLounge&)> push;
    std::function<bool(OnlineLounge&)> acted;
    bool acts;  // the reader's layer is on top
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// LoungeCoverCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const LoungeCoverCase& c, std::ostream* out)
{
    *out << c.name;
}

// Runs the table of covers on the lounge fixture. The using declarations make protected helpers
// public, because the table's functions are free lambdas that call them from outside the class.
class LoungeCoverTest : public OnlineLoungeTest, public testing::WithParamInterface<LoungeCoverCase> {
public:
    using OnlineLoungeTest::Frame;
    using OnlineLoungeTest::MoveMouse;
    using OnlineLoungeTest::Press;
    using OnlineLoungeTest::PressPad;

    void ClickBox(const TextBox2D& box)
    {
        MoveMouse(box.GetPosition().X + box.GetSize().X / 2, box.GetPosition().Y + box.GetSize().Y / 2);
        Frame();
        Click(0);
    }
};

// Returns null when no create dialog is open. A notice does not count as the overlay, so the
// dialog is still found beneath one. The text box functions below rely on that, since they follow
// the pointer unchecked.
std::shared_ptr<Kw::Scenes::OnlineLoungeRoomLayer> CreateDialog(OnlineLounge& lounge)
{
    return std::dynamic_pointer_cast<Kw::Scenes::OnlineLoungeRoomLayer>(lounge.GetOverlay());
}

const auto kClickName = [](OnlineLoungeTest& test, OnlineLounge& lounge) {
    // The cast holds because the only caller is the parameterised test below, which passes itself.
    static_cast<LoungeCoverTest&>(test).ClickBox(*CreateDialog(lounge)->GetNameBox());
};
const auto kClickPassword = [](OnlineLoungeTest& test, OnlineLounge& lounge) {
    static_cast<LoungeCoverTest&>(test).ClickBox(*CreateDialog(lounge)->GetPasswordBox());
};
const auto kNameActive = [](OnlineLounge& lounge) { return CreateDialog(lounge)->GetNameBox()->IsActive(); };
const auto kPasswordActive = [](OnlineLounge& lounge) { return CreateDialog(lounge)->GetPasswordBox()->IsActive(); };
const auto kPadCreate = [](OnlineLoungeTest& test, OnlineLounge&) { static_cast<LoungeCoverTest&>(test).PressPad(4); };
const auto kEscape = [](OnlineLoungeTest& test, OnlineLounge&) {
    static_cast<LoungeCoverTest&>(test).Press(Keys::Escape);
};
const auto kDialogOpened = [](OnlineLounge& lounge) { return CreateDialog(lounge) != nullptr; };
// Looks for a scene change that has been asked for, so one frame after the key is enough and the
// title need not have been reached.
const auto kLeaving = [](OnlineLounge&) { return eng::Engine::GetNextScene() != nullptr; };

// Each reader appears once uncovered and at least once covered; the uncovered case proves that the
// input works at all. In TheListsPadCreateUnderANotice, for example, button 4 goes to the notice,
// no dialog opens, `acted` gives false and that equals `acts`.
const LoungeCoverCase kLoungeCoverCases[] = {
    {"TheNameBox", true, false, kClickName, kNameActive, true},
    {"TheNameBoxUnderANotice", true, true, kClickName, kNameActive, false},
    {"ThePasswordBox", true, false, kClickPassword, kPasswordActive, true},
    {"ThePasswordBoxUnderANotice", true, true, kClickPassword, kPasswordActive, false},
    {"TheListsPadCreate", false, false, kPadCreate, kDialogOpened, true},
    {"TheListsPadCreateUnderANotice", false, true, kPadCreate, kDialogOpened, false},
    {"TheListsEscape", false, false, kEscape, kLeaving, true},
    {"TheListsEscapeUnderTheCreateDialog", true, false, kEscape, kLeaving, false},
    {"TheListsEscapeUnderANotice", false, true, kEscape, kLeaving, false},
};

TEST_P(LoungeCoverTest, EachReaderActsOnlyWhileItsLayerIsOnTop)
{
    const LoungeCoverCase& c = GetParam();
    auto lounge = BrowseLounge({});
    Recorder().SetJoystickConnected(true);
    // Parks the pointer near the corner, so that it is the case's own input that brings it over a
    // box.
    MoveMouse(5, 5);
    // The dialog opens before the notice, so in a case with both the notice lies on top.
    if (c.dialog) {
        lounge->OpenCreateRoomDialog();
        Frame();
        ASSERT_NE(CreateDialog(*lounge), nullptr);
    }
    if (c.notice) {
        lounge->ShowJoinFailedNotice();
        Frame();
    }
    c.push(*this, *lounge);
    Frame();
    EXPECT_EQ(c.acted(*lounge), c.acts);
}

INSTANTIATE_TEST_SUITE_P(EveryCover, LoungeCoverTest, testing::ValuesIn(kLoungeCoverCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace OnlineTest
