#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "StderrCapture.h"
#include "data/SaveData.h"
#include "model/client/Player.h"
#include "model/client/Trap.h"
#include "model/client/World.h"
#include "model/command/ClientCommands.h"
#include "model/command/ServerCommands.h"
#include "model/rules/SlotRule.h"
#include "model/server/SWorld.h"
#include "model/testing/NoticeKit.h"
#include "session/testing/HostedRoom.h"

namespace KwM::Scenes {
namespace {

using Testing::HostedRoom;

// A hostile member's message of the given commands.
std::vector<uint8_t> Message(NetworkCommandList commands)
{
    std::vector<uint8_t> bytes;
    NetworkCommand::WriteList(commands, bytes);
    return bytes;
}

class HostedRoomTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(room.IsOpen()); }

    // Frames until both peers play a running game, checking at every frame that all holds.
    void PlayUntilRunning()
    {
        for (int frame = 0; frame < 600 && !Running(); ++frame) Frame();
        ASSERT_TRUE(Running());
    }
    bool Running()
    {
        return room.Host().GetServer()->GetState() == SceneGameServer::kRunning && room.Guest().GetWorld() != nullptr &&
               room.Guest().AppliedServerBatches() > 0;
    }
    void Frame()
    {
        room.Frame();
        ASSERT_EQ(room.Trouble(), "");
    }
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i) ASSERT_NO_FATAL_FAILURE(Frame());
    }

    HostedRoom room{KW_DEMO_DATA_DIR};
};

TEST_F(HostedRoomTest, TheGuestPlaysTheGameTheServerPlays)
{
    PlayUntilRunning();
    Frames(300);
    EXPECT_EQ(room.Witness().Builds(), 1u);
    EXPECT_GE(room.Witness().Batches(), 50u);
    EXPECT_EQ(room.Guest().GetWorld()->GetStage()->stageId, HostedRoom::kFirstStage);
}

TEST_F(HostedRoomTest, ForgedServerCommandsReachNoPeer)
{
    const int32_t hostile = room.Enter();
    auto start = MakeReference<NetworkCommand_S2C_StartGame>();
    start->stageId = MakeStageId(u'F', 6, 2);
    auto snapshot = MakeReference<NetworkCommand_S2C_SerializeRoom>();
    snapshot->hostMemberId = hostile;
    room.Post(hostile, Message({snapshot, start}));
    Frames(2);
    EXPECT_EQ(room.Guest().GetWorld(), nullptr);
    EXPECT_NE(room.Guest().GetRoom().hostMemberId, hostile);

    PlayUntilRunning();
    const Game::World* playing = room.Guest().GetWorld();
    auto state = MakeReference<Game::Command_S2C_State>();
    state->money = 60000;
    state->gameState = Game::kStateCleared;
    auto batch = MakeReference<NetworkCommand_S2C_GameCommand>();
    batch->SetCommands({state});
    room.Post(hostile, Message({snapshot, start, batch}));
    Frames(30);
    EXPECT_EQ(room.Guest().GetWorld(), playing);
    EXPECT_NE(playing->GetField(0)->money, 60000);
}

TEST_F(HostedRoomTest, NoChatLineOrCrowdedFrameCostsThePeersWhatTheHostSends)
{
    StderrCapture warnings;
    const int32_t hostile = room.Enter();
    int lines = 0;
    Game::Testing::Fill(room.Guest().GetRoomModel()->chat, [&lines] { ++lines; });

    // A line longer than any message: the host passes on its start, with the rest of its frame.
    auto endless = MakeReference<NetworkCommand_C2S_Message>();
    endless->text = std::u16string(Settings::kMaxOnlineMessageBytes, u'x');
    room.Post(hostile, Message({endless}));
    Frames(3);
    ASSERT_EQ(lines, 1);
    EXPECT_EQ(room.Guest().GetRoom().GetChatLines().back(), std::u16string(NetworkCommand_C2S_Message::kMaxTextLength, u'x'));

    // A frame of more than a message holds reaches the peers whole and in order.
    room.Room().SetMaxMessageBytes(2048);
    NetworkCommandList many;
    for (char16_t i = 0; i < 40; ++i) {
        auto line = MakeReference<NetworkCommand_C2S_Message>();
        line->text = std::u16string(80, u'a' + i % 26);
        many.push_back(line);
    }
    room.Post(hostile, Message(many));
    Frames(3);
    EXPECT_EQ(lines, 41);
    EXPECT_EQ(room.Guest().GetRoom().GetChatLines().back(), std::u16string(80, u'a' + 39 % 26));

    // A command that no message holds is left out alone.
    room.Guest().SendMessage(std::u16string(2048, u'y'));
    room.Guest().SendReady();
    Frames(3);
    EXPECT_EQ(lines, 41);
    const auto members = room.Host().GetServer()->GetRoom().members;
    const auto guest = std::ranges::find(members, room.GuestId(), &RoomMember::memberId);
    ASSERT_NE(guest, members.end());
    EXPECT_TRUE(guest->ready);
    EXPECT_TRUE(warnings.Told("more than a message holds")) << warnings.Said();
}

TEST_F(HostedRoomTest, MembersWhoJoinOrLeaveDuringAGameLeaveItsWorldAlone)
{
    PlayUntilRunning();
    const int32_t late = room.Enter();
    Frames(120);
    const int32_t later = room.Enter();
    room.Leave(late);
    Frames(120);
    EXPECT_EQ(room.Host().GetServer()->GetRoom().members.size(), 2u);
    // The game plays on to its result with the players it started with.
    for (int frame = 0; frame < 20000 && room.Host().GetServer()->GetState() != SceneGameServer::kLobby; ++frame) {
        ASSERT_NO_FATAL_FAILURE(Frame());
    }
    ASSERT_EQ(room.Host().GetServer()->GetState(), SceneGameServer::kLobby);
    const auto members = room.Host().GetServer()->GetRoom().members;
    ASSERT_EQ(members.size(), 3u);
    EXPECT_EQ(members.back().memberId, later);
}

TEST_F(HostedRoomTest, AnOnlineGameRefusesTheDebugCommands)
{
    PlayUntilRunning();
    for (int frame = 0; frame < 120; ++frame) {
        room.Guest().GetWorld()->SendCommand(MakeReference<Game::Command_C2S_Cheat_Full>());
        room.Host().GetWorld()->SendCommand(MakeReference<Game::Command_C2S_Cheat_Full>());
        Frame();
    }
    EXPECT_LT(room.Guest().GetWorld()->GetSpellGauge(0, 0), 400);
}

// A modified peer that chooses a stage's warp floor and stone for its slots keeps the traps it
// brought: the purchase it then asks for lays no trap that only a stage places.
TEST_F(HostedRoomTest, APeerCannotChooseNorBuyWhatOnlyAStagePlaces)
{
    StderrCapture warnings;
    auto select = MakeReference<NetworkCommand_C2S_SelectTraps>();
    select->memberId = room.GuestId();
    select->trapIds = {19, 20, 0, 0};
    room.Post(room.GuestId(), Message({select}));
    PlayUntilRunning();
    Game::World& guest = *room.Guest().GetWorld();
    const int32_t player = guest.localPlayerNumber;
    EXPECT_FALSE(Game::Rules::AreTrapKindsForSale(select->trapIds));
    EXPECT_TRUE(Game::Rules::AreTrapKindsForSale(guest.GetSetup(player)->trapIds));

    const Game::Player* heroine = guest.FindPlayer(player);
    ASSERT_NE(heroine, nullptr);
    for (int32_t slot = 0; slot < 2; ++slot) {
        auto buy = MakeReference<Game::Command_C2S_AddTrap>();
        buy->playerNumber = player;
        buy->trapSlot = slot;
        buy->x = std::floor(heroine->x / 32.0f) * 32.0f + 16.0f + 64.0f * static_cast<float>(slot);
        buy->y = std::floor(heroine->z / 32.0f) * 32.0f + 16.0f;
        buy->facingX = 1.0f;
        guest.SendCommand(buy);
    }
    Frames(30);
    std::vector<int> bought;
    for (const auto& trap : room.Host().GetWorld()->GetField(0)->Group(Game::kObjectTrap)) {
        const auto& mirror = static_cast<const Game::Trap&>(*trap);
        if (mirror.ownerPlayerNumber == player) bought.push_back(mirror.GetTrapKind());
    }
    // The first slot holds what the peer brought, which is bought; the second is empty.
    EXPECT_EQ(bought, std::vector<int>{guest.GetSetup(player)->trapIds[0]});
    EXPECT_TRUE(warnings.Told("chose a trap kind no player buys")) << warnings.Said();
}

// While the host's game stops, the guest counts the host silent once a second has passed without a
// word (its server speaks ten times a second), and no longer once it speaks again; a slow frame of
// the guest's own does not count. The host is never silent to itself, and once the game has ended
// the guest awaits nothing more.
TEST_F(HostedRoomTest, TheGuestTellsWhenTheHostFallsSilentAndWhenItSpeaksAgain)
{
    PlayUntilRunning();
    Frames(60);
    EXPECT_FALSE(room.Guest().IsHostSilent());
    // Only the guest goes on, a frame of 16 ms at a time.
    const auto guestAlone = [this](int64_t microseconds) {
        constexpr int64_t kFrame = 16'000;
        for (int64_t passed = 0; passed < microseconds; passed += kFrame) {
            room.Clock().now += kFrame;
            room.Guest().Update();
        }
    };
    guestAlone(SceneGameClient::kHostSilence - 100'000);
    EXPECT_FALSE(room.Guest().IsHostSilent());
    guestAlone(200'000);
    EXPECT_TRUE(room.Guest().IsHostSilent());
    EXPECT_FALSE(room.Host().IsHostSilent());

    Frames(6);  // long enough for the host's next state
    EXPECT_FALSE(room.Guest().IsHostSilent());

    // A long frame of the guest's own is no silence: what the host sent meanwhile waits for it.
    for (int tick = 0; tick < 6; ++tick) {
        room.Host().GetServer()->Tick();
        room.Host().Update();
    }
    room.Clock().now += 2 * SceneGameClient::kHostSilence;
    EXPECT_FALSE(room.Guest().IsHostSilent());
    room.Guest().Update();
    EXPECT_FALSE(room.Guest().IsHostSilent());

    room.Guest().GetWorld()->phase = Game::kStateFailed;
    guestAlone(3 * SceneGameClient::kHostSilence);
    EXPECT_FALSE(room.Guest().IsHostSilent());
}

// The demo sessions save into a file of their process in the temporary folder; it goes when the
// process ends, so that a test run leaves nothing there.
TEST(DemoDataTest, TheSaveFileGoesWhenTheProcessEnds)
{
    const pid_t child = ::fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        const bool saved = Testing::PrepareDemoData(KW_DEMO_DATA_DIR) && SaveData::Instance().Save() &&
                           std::filesystem::exists(SaveData::Instance().Path());
        std::exit(saved ? 0 : 2);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the child could not save";
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::temp_directory_path() /
                                         ("HostedRoom" + std::to_string(child) + ".dat")));
}

// Both ready, the countdown runs out and the game starts: from then on the guest's room shows
// nobody ready and no countdown, so that a guest back in the room after a game whose host went
// without a word (its game died) does not see both ready beside a countdown stuck at 0.
TEST_F(HostedRoomTest, TheStartSpendsEveryMembersReadiness)
{
    HostedRoom room{KW_DEMO_DATA_DIR};
    ASSERT_TRUE(room.IsOpen());
    room.Host().SendReady();
    room.Guest().SendReady();
    room.Frames(3);
    ASSERT_TRUE(room.Guest().GetRoom().counting);
    for (int frame = 0; frame < 400 && room.Guest().GetWorld() == nullptr; ++frame) room.Frame();
    ASSERT_NE(room.Guest().GetWorld(), nullptr);
    // The host says nothing more; the guest goes back to its room as its battle does.
    room.Guest().ReturnToRoom();
    const OnlineRoomModel hosts = room.Host().GetServer()->GetRoom();
    for (const OnlineRoomModel* seen : {&hosts, &room.Guest().GetRoom()}) {
        ASSERT_EQ(seen->members.size(), 2u);
        EXPECT_TRUE(std::ranges::none_of(seen->members, &RoomMember::ready));
        EXPECT_EQ(seen->GetReadyText(), OnlineRoomModel::kWaitingText);
    }
}

// The guest's heroine as a copy of the room shows her.
uint8_t GuestHeroine(const OnlineRoomModel& seen, int32_t guestId)
{
    for (size_t i = 0; i < seen.members.size(); ++i) {
        if (seen.members[i].memberId == guestId) return seen.parameter->setups[i].heroine;
    }
    return Game::Common::kNoHeroineChosen;
}

// A heroine the guest picks in the last moment of the countdown reaches the host once its game has
// started. That game is played with the heroine every room showed at its start; she is not lost:
// the guest's room shows her pick once back in it, and every later game is played with her.
TEST_F(HostedRoomTest, AHeroinePickedAsTheCountdownEndsIsTheOneShownAndPlayedNext)
{
    constexpr uint8_t kShown = 1;
    constexpr uint8_t kPicked = 2;
    room.StartWhenIdle(false);
    SaveData& save = SaveData::Instance();
    save.selectedHeroine = kShown;
    room.Guest().SendPlayerSetup();
    Frames(3);
    ASSERT_EQ(GuestHeroine(room.Guest().GetRoom(), room.GuestId()), kShown);
    room.Host().SendReady();
    room.Guest().SendReady();
    const SceneGameServer& server = *room.Host().GetServer();
    for (int frame = 0; frame < 400 && server.GetRoom().countdown > 1; ++frame) Frame();
    ASSERT_EQ(server.GetRoom().countdown, 1);
    save.selectedHeroine = kPicked;
    room.Guest().SendPlayerSetup();  // in the frame before the host's countdown ends

    PlayUntilRunning();
    const Game::World& first = *room.Guest().GetWorld();
    EXPECT_EQ(first.GetSetup(first.localPlayerNumber)->heroine, kShown);
    ASSERT_TRUE(room.LoseGame());
    for (int frame = 0; frame < 600 && !(room.IsOpen() && server.GetState() == SceneGameServer::kLobby); ++frame) {
        Frame();
    }
    ASSERT_TRUE(room.IsOpen());
    EXPECT_EQ(GuestHeroine(room.Guest().GetRoom(), room.GuestId()), kPicked) << "her room shows her pick";

    room.StartGame();
    PlayUntilRunning();
    const Game::World& next = *room.Guest().GetWorld();
    EXPECT_EQ(next.GetSetup(next.localPlayerNumber)->heroine, kPicked);
}

// Only the host chooses the stage: a guest's choice, sent as a modified guest would send it, leaves
// the stage every room shows, and the guest's own screen sends none. The host chooses, but not once
// every member has readied: the game the countdown starts is played on the stage they readied for.
TEST_F(HostedRoomTest, OnlyTheHostChoosesTheStageAndNotWhileTheCountdownRuns)
{
    constexpr int32_t kChosen = MakeStageId(u'F', 3, 1);
    room.StartWhenIdle(false);
    const auto shown = [](const OnlineRoomModel& seen) {
        return MakeStageId(seen.routeLetter, seen.chapter, seen.difficulty);
    };
    const auto everyRoomShows = [&](int32_t stageId) {
        return shown(room.Host().GetServer()->GetRoom()) == stageId && shown(room.Host().GetRoom()) == stageId &&
               shown(room.Guest().GetRoom()) == stageId;
    };
    room.Guest().SendSelectStage(u'F', 3, 1);
    Frames(3);
    EXPECT_TRUE(everyRoomShows(HostedRoom::kFirstStage)) << "a guest's choice is refused";
    room.Guest().GetRoomModel()->ChangeStage(OnlineRoomModel::kForward);
    Frames(3);
    EXPECT_TRUE(everyRoomShows(HostedRoom::kFirstStage)) << "a guest's screen sends none";

    room.Host().GetRoomModel()->ChangeStage(OnlineRoomModel::kForward);
    Frames(3);
    EXPECT_TRUE(everyRoomShows(kChosen)) << "the host's choice is every room's";

    room.Host().SendReady();
    room.Guest().SendReady();
    Frames(3);
    ASSERT_TRUE(room.Guest().GetRoom().counting);
    room.Host().SendSelectStage(u'F', 2, 1);
    room.Guest().SendSelectStage(u'F', 4, 1);
    PlayUntilRunning();
    EXPECT_EQ(room.Guest().GetWorld()->GetStage()->stageId, kChosen);
    EXPECT_EQ(room.Host().GetWorld()->GetStage()->stageId, kChosen);
}

// Whichever peer cannot load the stage, nobody plays the game: both are back in the room, told
// why, with nobody ready, and the next start, once the files are sound, is played by both.
TEST_F(HostedRoomTest, AStageThatAPeerCannotLoadBringsEveryoneBackToTheRoom)
{
    StderrCapture warnings;
    for (const bool atHost : {true, false}) {
        SCOPED_TRACE(atHost ? "the host's stage is damaged" : "the guest's stage is damaged");
        HostedRoom damaged{KW_DEMO_DATA_DIR};
        ASSERT_TRUE(damaged.IsOpen());
        damaged.DamageStageFiles(atHost, true);
        SceneGameClient& failing = atHost ? damaged.Host() : damaged.Guest();
        SceneGameClient& other = atHost ? damaged.Guest() : damaged.Host();
        damaged.StartGame();
        bool otherPlayed = false;
        for (int frame = 0; frame < 120 && !(otherPlayed && other.GetState() == kClientInRoom); ++frame) {
            damaged.Frame();
            otherPlayed = otherPlayed || other.GetWorld() != nullptr;
        }
        ASSERT_TRUE(otherPlayed) << "the peer whose stage loads starts the game";
        EXPECT_EQ(failing.GetState(), kClientInRoom);
        EXPECT_EQ(other.GetState(), kClientInRoom);
        EXPECT_EQ(damaged.Host().GetServer()->GetState(), SceneGameServer::kLobby);
        EXPECT_EQ(failing.TakeNotice(NoticeScreen::kRoom), RoomNotice::kStageNotLoaded);
        EXPECT_EQ(other.TakeNotice(NoticeScreen::kRoom), RoomNotice::kGameGivenUp);
        for (SceneGameClient* peer : {&failing, &other}) {
            const OnlineRoomModel& room = peer->GetRoom();
            EXPECT_FALSE(room.counting);
            EXPECT_TRUE(std::ranges::none_of(room.members, &RoomMember::ready));
            ASSERT_FALSE(room.GetChatLines().empty());
            EXPECT_NE(room.GetChatLines().back().find(u"ステージを読み込めず"), std::u16string::npos);
        }

        damaged.DamageStageFiles(atHost, false);
        damaged.Host().SendReady();
        damaged.Guest().SendReady();
        damaged.Frames(3);
        EXPECT_TRUE(damaged.Guest().GetRoom().counting) << "the ready countdown runs again";
        for (int frame = 0; frame < 400 && damaged.Guest().AppliedServerBatches() == 0; ++frame) damaged.Frame();
        EXPECT_GT(damaged.Guest().AppliedServerBatches(), 0) << "the next game is played by both";
        EXPECT_EQ(damaged.Trouble(), "");
    }
    EXPECT_TRUE(warnings.Told("does not load")) << warnings.Said();
}

// A guest whose host leaves the room finds itself in the lounge: it is to be told why, once.
// The departure is no developer's trace on the game's standard output.
TEST_F(HostedRoomTest, TheGuestIsToldOnceThatItsHostLeftTheRoom)
{
    EXPECT_EQ(room.Guest().TakeNotice(NoticeScreen::kLounge), std::nullopt);
    room.Host().LeaveRoom();
    testing::internal::CaptureStdout();
    for (int frame = 0; frame < 10 && !room.Guest().IsHostLeft(); ++frame) room.Frame();
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(printed.find("Removed"), std::string::npos) << printed;
    ASSERT_TRUE(room.Guest().IsHostLeft());
    EXPECT_EQ(room.Guest().TakeNotice(NoticeScreen::kRoom), std::nullopt) << "the room does not show it";
    EXPECT_EQ(room.Guest().TakeNotice(NoticeScreen::kLounge), RoomNotice::kHostLeft);
    EXPECT_EQ(room.Guest().TakeNotice(NoticeScreen::kLounge), std::nullopt);
}

}  // namespace
}  // namespace KwM::Scenes
