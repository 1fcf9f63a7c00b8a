// The room scene between a host session and the process's online session in one process: the
// countdown and what is inert while it runs, chat and its ping, the host leaving, re-entry, and
// what stays installed on the model once the game has started.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "OnlineRoomTestSupport.h"
#include "StderrCapture.h"
#include "base/TextConversion.h"
#include "data/SaveData.h"
#include "menu/DisconnectedNetwork.h"
#include "menu/SelectLayer.h"
#include "model/testing/NoticeKit.h"
#include "online/OnlineLounge.h"
#include "services/InputMethodHandlers.h"
#include "widgets/NewsLayer.h"

namespace OnlineRoomTest {
namespace {

using MenuTest::Keys;

const std::string kPing = "SoundEffect/GameUI/Ping.wav";

int Count(const std::vector<std::string>& paths, const std::string& path)
{
    return static_cast<int>(std::count(paths.begin(), paths.end(), path));
}

class OnlineRoomTest : public RoomFixture {};

TEST_F(OnlineRoomTest, ReadyAndReturnAreInertWhileCountingAndCancelStopsIt)
{
    ASSERT_TRUE(EnterRoom());
    BothReady();
    const auto& model = *scene->GetModel();
    ASSERT_TRUE(model.counting);
    EXPECT_EQ(Layer().GetReadyText().GetText(), u"2");
    EXPECT_EQ(Layer().GetRow(1).name->GetText().ends_with(u" (準備完了)"), true);
    TakePlays();

    // A second Ready would start the countdown again from 180.
    const int32_t before = model.countdown;
    PressRoomKey(Keys::Enter);
    PressRoomKey(Keys::Escape);
    EXPECT_EQ(TakePlayedPaths(), (std::vector<std::string>{"SoundEffect/GameUI/EnterMini.wav",
                                                           "SoundEffect/GameUI/EnterTitle.wav"}));
    EXPECT_LT(model.countdown, before);
    EXPECT_FALSE(Left());
    EXPECT_EQ(Guest().GetState(), KwM::Scenes::kClientInRoom);

    Layer().GetButton(u"Cancel")->Push();
    Frames(3);
    EXPECT_FALSE(model.counting);
    EXPECT_EQ(Layer().GetReadyText().GetText(), KwM::Scenes::OnlineRoomModel::kWaitingText);
}

// Only the host chooses the stage, and not while the countdown runs: each screen draws the stage
// controls (difficulty, route, stage) only where they act, so a guest sees that the choice is not
// hers, and the host sees them again once the countdown is stopped.
TEST_F(OnlineRoomTest, TheStageControlsStandOnlyOnTheHostsScreenOutsideTheCountdown)
{
    ASSERT_TRUE(EnterRoom());
    const auto hostLayer = Kw::Scenes::MakeOnlineRoomLayer(host->GetRoomModel());
    scene->AddLayer(hostLayer);
    Frames(1);
    const auto drawn = [](const Kw::Scenes::OnlineRoom_Layer& layer) {
        int count = 0;
        for (const auto* name :
             {u"SelectDiffL", u"SelectDiffR", u"SelectRootL", u"SelectRootR", u"SelectStageL", u"SelectStageR"}) {
            const auto button = layer.GetButton(name);
            EXPECT_NE(button, nullptr) << RTS::Utf16ToUtf8String(name);
            count += button != nullptr && button->GetIsDrawn() ? 1 : 0;
        }
        return count;
    };
    struct Step {
        const char* what;
        std::function<void()> act;
        bool counting;
        int onHostsScreen;
    };
    const Step steps[] = {
        {"in the room", [] {}, false, 6},
        {"both ready",
         [&] {
             host->SendReady();
             Guest().SendReady();
         },
         true, 0},
        {"the guest stops the countdown", [&] { Guest().SendCancelReady(); }, false, 6},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        Frames(3);
        ASSERT_EQ(scene->GetModel()->counting, step.counting);
        hostLayer->Refresh();
        EXPECT_EQ(drawn(*hostLayer), step.onHostsScreen);
        EXPECT_EQ(drawn(Layer()), 0) << "the guest's screen";
    }
}

TEST_F(OnlineRoomTest, ChatIsSentByEnterAndEveryLinePings)
{
    ASSERT_TRUE(EnterRoom());
    auto& box = Layer().GetChatBox();
    box.GetInputMethod()->SetEnabled(true);
    box.SetText(u"abcdefghijklmnopqrstuvwxy");
    Frames(1);
    PressRoomKey(Keys::Enter);
    Frames(2);
    EXPECT_EQ(box.GetText(), u"");
    // The guest has cleared no stage: its arrival moved the room to the first stage, as the log says
    // first.
    const std::u16string moved = KwM::Scenes::GetPlayerName() + u"さんが未クリアのため、第1章ノーマルに戻しました。\n";
    EXPECT_EQ(Layer().GetChatLog().GetText(), moved + u"(" + KwM::Scenes::GetPlayerName() + u")abcdefghijklmnopqrst\n");
    // Enter sent the chat and declared no one ready, the guest least of all.
    ASSERT_EQ(scene->GetModel()->members.size(), 2u) << "the host and the guest";
    for (const auto& member : scene->GetModel()->members) {
        EXPECT_FALSE(member.ready);
    }

    host->SendMessage(u"(Host)hi\r\nthere");
    Frames(3);
    EXPECT_EQ(Layer().GetChatLog().GetText(),
              moved + u"(" + KwM::Scenes::GetPlayerName() + u")abcdefghijklmnopqrst\n(Host)hithere\n");
    EXPECT_EQ(Count(TakePlayedPaths(), kPing), 2);
}

// A notice that comes up as she types takes what she types from its first frame: none of it waits
// in the covered chat box to go out with her next line.
TEST_F(OnlineRoomTest, TextTypedAsANoticeComesUpIsNotSentWithTheNextLine)
{
    ASSERT_TRUE(EnterRoom());
    auto& box = Layer().GetChatBox();
    const auto type = [](const char* text) {
        return vrl::InputMethod::HookedWindowEvent(eng::TextEvent{eng::TextEvent::Kind::Typed, text});
    };
    box.GetInputMethod()->SetEnabled(true);
    EXPECT_TRUE(type("ab"));
    Guest().RaiseNotice(KwM::Scenes::RoomNotice::kStageNotLoaded);
    Frames(1);  // the room lays the notice over itself at the end of this frame
    ASSERT_TRUE(Kw::Scenes::IsMessageOpen(*scene));
    EXPECT_FALSE(type("x"));  // the notice's first frame
    Frames(1);
    EXPECT_FALSE(type("y"));
    EXPECT_EQ(box.GetText(), u"ab");

    PressRoomKey(Keys::Escape);
    Frames(2);
    ASSERT_FALSE(Kw::Scenes::IsMessageOpen(*scene));
    box.GetInputMethod()->SetEnabled(true);  // she clicks the box again
    EXPECT_TRUE(type("c"));
    Frames(1);
    PressRoomKey(Keys::Enter);
    Frames(2);
    const std::u16string chat = Layer().GetChatLog().GetText();
    EXPECT_TRUE(chat.ends_with(u"(" + KwM::Scenes::GetPlayerName() + u")abc\n")) << RTS::Utf16ToUtf8String(chat);
}

// Without its host the room gets no snapshot any more: a countdown would stay frozen.
class HostLeavingTest : public RoomFixture, public ::testing::WithParamInterface<bool> {};

TEST_P(HostLeavingTest, TheGuestGoesBackToTheLounge)
{
    ASSERT_TRUE(EnterRoom());
    if (GetParam()) {
        BothReady();
        ASSERT_TRUE(scene->GetModel()->counting);
    }
    host->LeaveRoom();
    Frames(3);
    EXPECT_TRUE(Left());
    EXPECT_NE(Guest().GetState(), KwM::Scenes::kClientInRoom);
}

INSTANTIATE_TEST_SUITE_P(CountingOrNot, HostLeavingTest, ::testing::Bool());

// The host's stage does not load, so it gives the start up, and leaves its room at once, while the
// guest still holds the game it had started: the guest's game goes back to a room that goes on
// to the lounge, which tells the player that the host left. The room says nothing on its way out.
TEST_F(OnlineRoomTest, AHostThatLeavesAfterAStartItGaveUpIsToldInTheLounge)
{
    StderrCapture warnings;
    hostStages =
        std::make_shared<KwM::Game::Common::StageCallback>(*KwM::Scenes::Testing::StageFilesUnder(KW_DEMO_DATA_DIR));
    hostStages->loadStage = [](std::vector<uint8_t>& bytes, uint32_t) {
        bytes = {1, 0, 0};  // the file is there, but ends after its first bytes
        return true;
    };
    Kw::Scenes::SetOnlineLoungeMaker([] { return Kw::Scenes::MakeOnlineLoungeScene(); });
    ASSERT_TRUE(EnterRoom());
    KwM::Game::Testing::Empty(scene->GetModel()->gameStarted);  // the game's scenes are stood in for below
    BothReady();
    for (int frame = 0; frame < 600 && Guest().GetState() != KwM::Scenes::kClientInGame; ++frame) Frames(1);
    ASSERT_EQ(Guest().GetState(), KwM::Scenes::kClientInGame);
    eng::Engine::ChangeScene(std::make_shared<eng::Scene>(), true);
    // The game's scenes keep the guest's session going; they have yet to go back to the room when
    // the host leaves.
    const auto guestFramesUntil = [this](const std::function<bool()>& done) {
        for (int frame = 0; frame < 600 && !done(); ++frame) {
            HostFrame();
            Guest().Update();
            Frame();
        }
        return done();
    };
    ASSERT_TRUE(guestFramesUntil([this] { return Guest().IsGameGivenUp(); }));
    ASSERT_FALSE(host->GetStartError().empty());
    host->LeaveRoom();
    ASSERT_TRUE(guestFramesUntil([this] { return Guest().IsHostLeft(); }));
    EXPECT_FALSE(Guest().IsGameLost()) << "a game given up is no game cut short";
    Guest().ReturnToRoom();
    ChangeToRoom();
    int givenUpShown = 0;
    for (int frame = 0; frame < 120; ++frame) {
        Frames(1);
        givenUpShown +=
            IsDrawn(u"ゲームを開始できなかったため、ルームに戻りました。\n理由はチャット欄に表示されています。") ? 1
                                                                                                                 : 0;
    }
    EXPECT_NE(std::dynamic_pointer_cast<Kw::Scenes::OnlineLounge>(eng::Engine::GetCurrentScene()), nullptr);
    EXPECT_TRUE(IsDrawn(u"ホストが退室したため、ルームを出ました。"));
    EXPECT_EQ(givenUpShown, 0);
    EXPECT_TRUE(warnings.Told("does not load")) << warnings.Said();
}

// A lost session goes with the room: the next Online visit connects anew, where a dead session
// left in its slot would show the lounge's lost-connection notice at once.
TEST_F(OnlineRoomTest, ALostConnectionLeavesNoSessionBehind)
{
    ASSERT_TRUE(EnterRoom());
    const auto model = scene->GetModel();
    Guest().DisconnectAndWait();
    Frames(1);
    EXPECT_NE(std::dynamic_pointer_cast<Kw::Scenes::DisconnectedNetwork>(eng::Engine::GetNextScene()), nullptr);
    EXPECT_EQ(KwM::Scenes::GetOnlineSession(), nullptr);
    EXPECT_EQ(model->session, nullptr);
    Frames(90);  // both fades: the room scene has been left
    EXPECT_FALSE(model->roomUpdated || model->connectionLost || model->chat);
}

TEST_F(OnlineRoomTest, ReenteringInstallsTheCallbacksOnTheSessionsCurrentModel)
{
    ASSERT_TRUE(EnterRoom());
    const auto first = scene->GetModel();
    PressRoomKey(Keys::Escape);
    ASSERT_TRUE(Left());
    Frames(90);  // both fades: the room scene has been left
    EXPECT_FALSE(first->roomUpdated || first->gameStarted || first->hostLeft || first->chat);

    for (int frame = 0; frame < 10 && Guest().GetState() != KwM::Scenes::kClientConnected; ++frame) {
        Frames(1);
        Guest().Update();
    }
    ASSERT_TRUE(Guest().JoinRoom(u"room"));
    for (int frame = 0; frame < 10 && Guest().GetState() != KwM::Scenes::kClientInRoom; ++frame) {
        Frames(1);
        Guest().Update();
    }
    ChangeToRoom();
    const auto current = Guest().GetRoomModel();
    EXPECT_NE(current, first);
    EXPECT_EQ(scene->GetModel(), current);
    EXPECT_TRUE(current->roomUpdated && current->gameStarted && current->leaveRoom && current->hostLeft &&
                current->connectionLost && current->chat && current->countdownTick);
}

// The tick only plays a sound, so it stays for the snapshot that arrives while the game runs.
TEST_F(OnlineRoomTest, OnceTheGameStartsOnlyTheTickStaysInstalled)
{
    StderrCapture warnings;
    ASSERT_TRUE(EnterRoom());
    const auto model = scene->GetModel();
    const std::weak_ptr<Kw::Scenes::OnlineRoom> room = scene;
    model->gameStarted();  // as the session does once the game's world exists
    scene.reset();
    Frames(90);
    EXPECT_TRUE(room.expired());
    TakePlays();

    auto snapshot = model->MakeSerializeRoomCommand();
    snapshot->countdown = model->countdown + 1;
    snapshot->members.clear();
    snapshot->parameter->setups.clear();
    ASSERT_TRUE(model->ApplySnapshot(*snapshot));
    EXPECT_EQ(TakePlayedPaths(), std::vector<std::string>{kPing});
    EXPECT_FALSE(model->roomUpdated || model->gameStarted || model->leaveRoom || model->hostLeft ||
                 model->connectionLost || model->chat);
    EXPECT_TRUE(warnings.Told("there is no game to load")) << warnings.Said();
}

// A loadout closed during the countdown is sent like any other: the game the countdown starts is
// played with it.
class LoadoutTest : public RoomFixture, public ::testing::WithParamInterface<bool> {};

TEST_P(LoadoutTest, AClosedLoadoutIsSentAndPlayedCountingOrNot)
{
    const bool counting = GetParam();
    ASSERT_TRUE(EnterRoom());
    KwM::Game::Testing::Empty(scene->GetModel()->gameStarted);  // the game starts with no loading scene in between
    if (counting) {
        BothReady();
        ASSERT_TRUE(scene->GetModel()->counting);
    }
    const auto guestSetup = [this] {
        const auto& room = host->GetRoom();
        for (size_t i = 0; i < room.members.size(); ++i) {
            if (room.members[i].memberId != room.hostMemberId) {
                return room.parameter->setups[i].heroine;
            }
        }
        return uint8_t{0xff};
    };
    const uint8_t before = guestSetup();
    const uint8_t picked = before == 1 ? 2 : 1;
    Layer().OpenSelectPlayer();
    Frames(2);
    SaveData::Instance().selectedHeroine = picked;
    scene->GetLayers().back()->Dispose();
    Frames(5);
    EXPECT_EQ(guestSetup(), picked);
    if (!counting) {
        BothReady();
    }
    for (int frame = 0; frame < 600 && Guest().GetState() != KwM::Scenes::kClientInGame; ++frame) {
        Frames(1);
    }
    ASSERT_EQ(Guest().GetState(), KwM::Scenes::kClientInGame);
    const KwM::Game::World* world = Guest().GetWorld();
    ASSERT_NE(world, nullptr);
    const auto* setup = world->GetSetup(world->localPlayerNumber);
    ASSERT_NE(setup, nullptr);
    EXPECT_EQ(setup->heroine, picked);
}

INSTANTIATE_TEST_SUITE_P(CountingOrNot, LoadoutTest, ::testing::Bool());

// The room fades in from the battle while the battle still holds the session in its game: Return
// does nothing until the session is back in its room, so the lounge never finds it in a game.
TEST_F(OnlineRoomTest, ReturnDoesNothingWhileTheSessionIsStillInItsGame)
{
    ASSERT_TRUE(EnterRoom());
    KwM::Game::Testing::Empty(scene->GetModel()->gameStarted);  // the game starts with no loading scene in between
    BothReady();
    for (int frame = 0; frame < 600 && Guest().GetState() != KwM::Scenes::kClientInGame; ++frame) {
        Frames(1);
    }
    ASSERT_EQ(Guest().GetState(), KwM::Scenes::kClientInGame);
    eng::Engine::ChangeScene(std::make_shared<eng::Scene>(), true);  // the game's scenes
    Frames(2);
    ChangeToRoom();  // as the battle does when the game has ended
    // As after the snapshot that the host's server sends when a finished game returns its room to
    // the lobby, which arrives while the battle is still shown.
    scene->GetModel()->counting = false;

    PressRoomKey(Keys::Escape);
    Layer().GetButton(u"Return")->Push();
    Frames(2);
    EXPECT_FALSE(Left());
    EXPECT_EQ(Guest().GetState(), KwM::Scenes::kClientInGame);
}

// The trap screen's key goes through the menus' one gate: with Escape in the same frame, or while
// the room fades out, it opens nothing over a room that is leaving.
TEST_F(OnlineRoomTest, TheTrapScreenKeyOpensNothingOverALeavingRoom)
{
    ASSERT_TRUE(EnterRoom());
    Recorder().SetKey(Keys::Escape, true);
    Recorder().SetKey(Keys::E, true);
    Frames(1);
    Recorder().SetKey(Keys::Escape, false);
    Recorder().SetKey(Keys::E, false);
    Frames(1);
    ASSERT_TRUE(Left());
    PressRoomKey(Keys::E);
    const auto& layers = scene->GetLayers();
    EXPECT_TRUE(std::none_of(layers.begin(), layers.end(), [](const auto& layer) {
        return std::dynamic_pointer_cast<Kw::Common::SelectTrapLayer>(layer) != nullptr;
    }));
}

}  // namespace
}  // namespace OnlineRoomTest
