/*
 * Drives an online room model from both ends and compares the resulting fields, signals and
 * outgoing commands with tables of expected values. In the fixture tests, snapshots travel as
 * encoded bytes from a played host through the session into the model, while the model's choices
 * and chat travel back and are decoded from a log. Stage choices go out as wishes and leave the
 * model as it was, so tests place it anew before steps that need another start. The last three
 * tests leave the fixture for a hosted game, a bare server and the shared online session slot.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "StderrCapture.h"
#include "model/common/Listening.h"
#include "model/testing/NoticeKit.h"
#include "session/NetworkCommands.h"
#include "session/OnlineRoomModel.h"
#include "session/SceneGameClient.h"
#include "session/SessionSlots.h"
#include "session/testing/HostedRoom.h"
#include "session/testing/LocalRoom.h"

namespace KwM::Scenes {
namespace {

using Stage = std::tuple<uint16_t, int32_t, int32_t>;  // route letter, chapter, difficulty

// Difficulties are numbered 0 to 3 in these tests: 3 is taken from a snapshot, while -1 and 4 are
// refused.
constexpr int32_t kNormal = 1;

// Each entry reads route letter, difficulty, first chapter, last chapter, so {u'F', kNormal, 1, 5}
// opens chapters 1 to 5 at Normal. Mind that Stage puts the chapter before the difficulty.
RoomMember MemberWith(int32_t id, std::vector<StageEntry> stages)
{
    RoomMember member;
    member.memberId = id;
    member.name = u"member";
    member.stages = std::move(stages);
    return member;
}

// A snapshot as an honest host sends it: the given members, each with a setup.
ReferencePtr<NetworkCommand_S2C_SerializeRoom> Snapshot(int32_t hostId, std::vector<RoomMember> members = {})
{
    auto snapshot = MakeReference<NetworkCommand_S2C_SerializeRoom>();
    snapshot->hostMemberId = hostId;
    // Sixty counts make a second, so this is the full three seconds; counting keeps its default
    // until a test sets it.
    snapshot->countdown = 180;
    // Must come before the members are moved away: the sizes have to agree, or the snapshot is
    // refused for having more or fewer setups than members.
    snapshot->parameter->setups.resize(members.size());
    snapshot->members = std::move(members);
    return snapshot;
}

// One peer's session in a room whose host is played by the test: what the test posts arrives as
// the host's, and what the session sends is decoded as the host would.
class OnlineRoomModelTest : public ::testing::Test {
protected:
    OnlineRoomModelTest()
    {
        hostId = room->Enter();  // the first in is the room's host
        // The log takes what anyone but the host sends, so posts made through FromHost never show
        // up as the session's own commands.
        room->Observe([this](int32_t sender, const std::vector<uint8_t>& bytes) {
            if (sender != hostId) sent.push_back(bytes);
        });
        SceneGameClient::Settings settings;
        settings.makeTransport = [this] { return room->MakeClient(); };
        session.Init(std::move(settings));
        session.Connect();
        session.Update();
        session.JoinRoom(u"room");
        session.Update();
        // Fetched after the join because joining gives the session a new model; counters hooked to
        // the earlier one would miss the room's signals.
        model = session.GetRoomModel();
        Game::Testing::Fill(model->countdownTick, [this] { ++ticks; });
        Game::Testing::Fill(model->roomUpdated, [this] { ++updates; });
        Game::Testing::Fill(model->chat, [this] { ++chats; });
        Game::Testing::Fill(model->hostLeft, [this] { ++hostLefts; });
        Game::Testing::Fill(model->connectionLost, [this] { ++losses; });
    }

    // Carries the command through the real encoding and one session update, so by the time this
    // returns the model has taken or refused it.
    void FromHost(ReferencePtr<NetworkCommand> command)
    {
        std::vector<uint8_t> bytes;
        NetworkCommand::WriteList({command}, bytes);
        room->Post(hostId, bytes);
        session.Update();
    }

    // Sends a counting snapshot without members. Each call also raises roomUpdated, whether or not
    // the countdown changed.
    void Countdown(int32_t countdown)
    {
        auto snapshot = Snapshot(hostId);
        snapshot->counting = true;
        snapshot->countdown = countdown;
        FromHost(snapshot);
    }

    // The commands of one kind the session has sent since the last call.
    template <class T>
    std::vector<ReferencePtr<T>> Sent()
    {
        // Gives the session a turn before the log is read, so commands still waiting for an update
        // are counted too.
        session.Update();
        std::vector<ReferencePtr<T>> found;
        for (const auto& bytes : sent) {
            NetworkCommandList commands;
            NetworkCommand::ReadList(bytes, commands);
            for (const auto& command : commands) {
                // The decoded list dies at the end of each pass, so a match is kept by a shared
                // reference and not by the raw pointer.
                if (auto* wanted = NetworkCommandCast<T>(command.get())) found.push_back(ReferencePtr<T>::Share(wanted));
            }
        }
        // Drops the whole log, commands of other kinds included: asking for one kind loses the
        // rest, so a test that needs two kinds cannot ask for them in turn.
        sent.clear();
        return found;
    }

    // Empties the log as it reads, so each check sees just the choices made since the one before.
    std::vector<Stage> Wishes()
    {
        std::vector<Stage> wishes;
        for (const auto& wish : Sent<NetworkCommand_C2S_SelectStage>()) {
            wishes.emplace_back(wish->routeLetter, wish->chapter, wish->difficulty);
        }
        return wishes;
    }

    // The model at the stage, with members offering what they list, in a room this peer hosts: only
    // the host chooses the stage.
    void Choose(Stage stage, std::vector<RoomMember> members)
    {
        // Writes straight into the model without a snapshot; the tuple's order of route, chapter
        // and difficulty has to match the fields tied here.
        std::tie(model->routeLetter, model->chapter, model->difficulty) = stage;
        model->members = std::move(members);
        model->hostMemberId = session.OwnId();
    }

    // Declared ahead of the log and the session because members are destroyed in reverse: while
    // the session goes down, the room it uses and the log its observer writes to still exist.
    std::shared_ptr<Testing::LocalRoom> room = Testing::LocalRoom::Make();
    int32_t hostId = -1;
    std::vector<std::vector<uint8_t>> sent;
    SceneGameClient session;
    std::shared_ptr<OnlineRoomModel> model;
    int ticks = 0;
    int updates = 0;
    int chats = 0;
    int hostLefts = 0;
    int losses = 0;
};

// A tick belongs to the value being left: it fires when the previous countdown is a multiple of 60
// and the new one differs. So 61 to 60 is silent, 60 to 60 is silent and 60 to 59 ticks.
TEST_F(OnlineRoomModelTest, CountdownTicksAsItLeavesAndReturnsToWholeSeconds)
{
    struct Case {
        int32_t from;
        std::vector<int32_t> then;
        int expectedTicks;
    };
    const Case cases[] = {
        {180, {179, 178}, 1},   // leaving 180
        {150, {180}, 0},        // set back from within a second
        {120, {180}, 1},        // set back from a whole second
        {61, {60, 60, 59}, 1},  // an unchanged countdown does not tick
    };
    for (const Case& c : cases) {
        Countdown(c.from);
        // Moving to the starting value can tick by itself, as from the 180 that ends the second
        // case to the 120 that begins the third, so the counters start after it.
        ticks = 0;
        updates = 0;
        for (int32_t countdown : c.then) Countdown(countdown);
        EXPECT_EQ(ticks, c.expectedTicks) << "from " << c.from;
        // An unchanged countdown still counts as an update: the last case sends 60 twice and
        // expects three updates beside its one tick.
        EXPECT_EQ(updates, static_cast<int>(c.then.size())) << "from " << c.from;
    }
    // A whole countdown: the tick as 180, 120 and 60 are left.
    Countdown(180);
    ticks = 0;
    // Ends on 0 without leaving it, so the final whole second adds no fourth tick.
    for (int32_t countdown = 179; countdown >= 0; --countdown) Countdown(countdown);
    EXPECT_EQ(ticks, 3);
}

// The seconds are the countdown divided by 60 and rounded down: 180 gives 3, 179 already gives 2,
// and 59 gives 0. When not counting, the number is ignored even if it is still above zero.
TEST_F(OnlineRoomModelTest, ReadyTextShowsWholeSecondsOnlyWhileCounting)
{
    const std::u16string waiting = OnlineRoomModel::kWaitingText;
    const std::tuple<bool, int32_t, std::u16string> cases[] = {
        {true, 180, u"3"}, {true, 179, u"2"}, {true, 120, u"2"}, {true, 119, u"1"}, {true, 60, u"1"},
        {true, 59, u"0"},  {true, 0, u"0"},   {false, 179, waiting}, {false, 0, waiting},
    };
    for (const auto& [counting, countdown, text] : cases) {
        model->counting = counting;
        model->countdown = countdown;
        EXPECT_EQ(model->GetReadyText(), text) << counting << " " << countdown;
    }
}

TEST_F(OnlineRoomModelTest, ChatKeepsTheLastThreeLinesAndSendsTrimmedTextAfterTheName)
{
    for (const char16_t* line : {u"one", u"two", u"three", u"four"}) {
        auto message = MakeReference<NetworkCommand_S2C_Message>();
        message->text = line;
        FromHost(message);
    }
    // The signal fires for the fourth line as well, although that line pushes the first one out.
    EXPECT_EQ(chats, 4);
    EXPECT_EQ(model->GetChatLines(), (std::deque<std::u16string>{u"two", u"three", u"four"}));

    const std::u16string name = u"(" + GetPlayerName() + u")";
    // Whitespace is cut from the end alone: a leading space and an inner tab survive, and text
    // that is nothing but whitespace sends no message.
    const std::pair<std::u16string, std::vector<std::u16string>> cases[] = {
        {u"  ", {}},
        {u"\t\r\n", {}},
        {u"", {}},
        {u"hello \r\n", {name + u"hello"}},
        {u" lead\ttab", {name + u" lead\ttab"}},
    };
    // Clears the log so that the first case is not charged with anything sent earlier.
    Sent<NetworkCommand_C2S_Message>();
    for (const auto& [typed, expected] : cases) {
        model->SendChat(typed);
        std::vector<std::u16string> texts;
        for (const auto& message : Sent<NetworkCommand_C2S_Message>()) texts.push_back(message->text);
        EXPECT_EQ(texts, expected);
    }
    EXPECT_EQ(model->GetChatLines().size(), 3u);  // nothing is added before the host relays it
}

TEST_F(OnlineRoomModelTest, StageStepWrapsWithinTheRangeEveryMemberOffers)
{
    // The members share chapters 1 to 3, the overlap of 1 to 5 and 1 to 3. Forward from 3
    // therefore wraps to 1, and backward from 1 wraps to 3, not to 5.
    const std::vector<RoomMember> two{MemberWith(1, {{u'F', kNormal, 1, 5}}), MemberWith(2, {{u'F', kNormal, 1, 3}})};
    for (int32_t chapter : {1, 2, 3}) {
        Choose({u'F', chapter, kNormal}, two);
        model->ChangeStage(OnlineRoomModel::kForward);
    }
    EXPECT_EQ(Wishes(), (std::vector<Stage>{{u'F', 2, kNormal}, {u'F', 3, kNormal}, {u'F', 1, kNormal}}));
    for (int32_t chapter : {3, 2, 1}) {
        Choose({u'F', chapter, kNormal}, two);
        model->ChangeStage(OnlineRoomModel::kBackward);
    }
    EXPECT_EQ(Wishes(), (std::vector<Stage>{{u'F', 2, kNormal}, {u'F', 1, kNormal}, {u'F', 3, kNormal}}));
}

TEST_F(OnlineRoomModelTest, DifficultyStepFallsBackToTheRoutesFirstStage)
{
    // Stage 3 is open to both only at Normal; stage 1 also at Easy.
    const std::vector<StageEntry> entries{{u'F', kNormal, 1, 5}, {u'F', 0, 1, 1}};
    // Both offer difficulties 0 and 1, so a step either way from 1 lands on 0. Chapter 3 is not
    // open there, and the choice falls back to chapter 1.
    Choose({u'F', 3, kNormal}, {MemberWith(1, entries), MemberWith(2, entries)});
    model->ChangeDifficulty(OnlineRoomModel::kForward);
    // Starts again from Normal, since the first wish did not move the model; had it moved to 0,
    // this step would wish for 1.
    model->ChangeDifficulty(OnlineRoomModel::kBackward);
    EXPECT_EQ(Wishes(), (std::vector<Stage>{{u'F', 1, 0}, {u'F', 1, 0}}));

    // On a stage open at two difficulties the step stays on it.
    Choose({u'F', 1, kNormal}, {MemberWith(1, entries), MemberWith(2, entries)});
    model->ChangeDifficulty(OnlineRoomModel::kForward);
    EXPECT_EQ(Wishes(), (std::vector<Stage>{{u'F', 1, 0}}));
}

TEST_F(OnlineRoomModelTest, RouteToggleKeepsTheDifficultyOrTakesTheLowestOfferedByAll)
{
    // Route T at Normal is offered by both, so Normal is kept, although member 1 alone also has
    // difficulty 0. The chapter goes from 4 to 1.
    Choose({u'F', 4, kNormal}, {MemberWith(1, {{u'T', kNormal, 1, 2}, {u'T', 0, 1, 1}}), MemberWith(2, {{u'T', kNormal, 1, 1}})});
    model->ToggleRoute();
    // Nobody offers Normal on F, so the lowest common difficulty is taken: 0 belongs to member 1
    // alone, which leaves 2.
    Choose({u'T', 2, kNormal}, {MemberWith(1, {{u'F', 2, 1, 2}, {u'F', 0, 1, 1}}), MemberWith(2, {{u'F', 2, 1, 1}})});
    model->ToggleRoute();
    EXPECT_EQ(Wishes(), (std::vector<Stage>{{u'T', 1, kNormal}, {u'F', 1, 2}}));

    // One member listing the same difficulty twice does not make it everyone's.
    Choose({u'F', 1, kNormal}, {MemberWith(1, {{u'T', 2, 1, 1}, {u'T', 2, 1, 2}}), MemberWith(2, {})});
    // Two matching entries equal the number of members here, so a check that counted entries
    // instead of members would send a wish for T.
    model->ToggleRoute();
    EXPECT_TRUE(Wishes().empty());
}

TEST_F(OnlineRoomModelTest, MemberWithoutEntriesBlocksDifficultyAndRouteButNotTheStage)
{
    const auto tryAll = [this] {
        model->ChangeDifficulty(OnlineRoomModel::kForward);
        model->ToggleRoute();
        model->ChangeStage(OnlineRoomModel::kForward);
        return Wishes();
    };
    // With no entries from anyone there is no chapter range to step in, so even the stage step
    // sends nothing.
    Choose({u'F', 1, kNormal}, {MemberWith(1, {})});
    EXPECT_TRUE(tryAll().empty());
    // Member 1 lists nothing and so shares no difficulty or route, but the chapter range comes
    // from member 2 alone: 2 steps to 3 within 1 to 4.
    Choose({u'F', 2, kNormal}, {MemberWith(1, {}), MemberWith(2, {{u'F', kNormal, 1, 4}, {u'T', kNormal, 1, 4}})});
    EXPECT_EQ(tryAll(), (std::vector<Stage>{{u'F', 3, kNormal}}));
}

// The host's steps send its choice; a guest's screen, a running countdown or a lost session sends
// none, and the host steps again once the countdown is stopped.
TEST_F(OnlineRoomModelTest, ChoiceStepsAreTheHostsAndInertWhileCountingAndWithoutASession)
{
    const std::vector<StageEntry> entries{{u'F', 0, 1, 5}, {u'F', kNormal, 1, 5}, {u'T', kNormal, 1, 5}};
    const auto tryAll = [this] {
        model->ChangeDifficulty(OnlineRoomModel::kForward);
        model->ToggleRoute();
        model->ChangeStage(OnlineRoomModel::kForward);
        return Wishes().size();
    };
    // The entries leave each of the three steps somewhere to go, so a zero further down comes from
    // the guard under test and not from a lack of choices.
    Choose({u'F', 2, kNormal}, {MemberWith(1, entries)});
    EXPECT_EQ(tryAll(), 3u);
    model->hostMemberId = hostId;  // a guest's screen
    EXPECT_EQ(tryAll(), 0u);
    model->hostMemberId = session.OwnId();
    model->counting = true;
    EXPECT_EQ(tryAll(), 0u);
    model->counting = false;
    EXPECT_EQ(tryAll(), 3u);
    model->session = nullptr;
    EXPECT_EQ(tryAll(), 0u);
    model->SendChat(u"hello");
    // The model has let go of its session, but the fixture's session is still joined, so a chat
    // line that slipped through would appear in the log.
    EXPECT_TRUE(Sent<NetworkCommand_C2S_Message>().empty());
}

TEST_F(OnlineRoomModelTest, LostConnectionAndDepartedHostAreReportedOnceBetweenThem)
{
    // The departure is tested from inside the room, and it takes an accepted snapshot to get the
    // session there.
    FromHost(Snapshot(hostId, {MemberWith(hostId, {})}));
    EXPECT_EQ(session.GetState(), kClientInRoom);
    room->Leave(hostId);
    session.Update();
    model->Update();
    model->Update();
    EXPECT_EQ(hostLefts, 1);

    // A second ending after the first: the model still lets go of its session but stays silent, so
    // the player hears of one cause, not two.
    session.DisconnectAndWait();
    model->Update();
    EXPECT_EQ(losses, 0);  // the host's departure was reported already
    EXPECT_EQ(model->session, nullptr);
}

TEST_F(OnlineRoomModelTest, LostConnectionFiresOnceAndClosesTheSession)
{
    FromHost(Snapshot(hostId));
    // The host is still present here, so the ending counts as a lost connection and not as a
    // departed host.
    session.DisconnectAndWait();
    model->Update();
    model->Update();
    EXPECT_EQ(losses, 1);
    EXPECT_EQ(hostLefts, 0);
    EXPECT_EQ(model->session, nullptr);
    EXPECT_FALSE(session.Connect());  // closed: no transport any more
}

TEST_F(OnlineRoomModelTest, SnapshotIsCheckedWholeBeforeAnythingChanges)
{
    StderrCapture warnings;
    const auto valid = [this] {
        std::vector<RoomMember> members;
        for (int32_t id = 1; id <= 2; ++id) members.push_back(MemberWith(id, {{u'F', kNormal, 1, 2}}));
        auto snapshot = Snapshot(hostId, std::move(members));
        // Route, chapter and difficulty all differ from a new model's F, 1 and 1, so a field
        // written before the refusal would be noticed.
        snapshot->routeLetter = u'T';
        snapshot->chapter = 2;
        snapshot->parameter->difficulty = 3;
        return snapshot;
    };
    struct Case {
        const char* what;
        // A plain function pointer, so the spoilers in the table cannot capture anything.
        void (*spoil)(NetworkCommand_S2C_SerializeRoom&);
        const char* fault;  // nullptr: taken
    };
    const Case cases[] = {
        {"as sent", [](NetworkCommand_S2C_SerializeRoom&) {}, nullptr},
        {"eight members",
         [](NetworkCommand_S2C_SerializeRoom& s) {
             // Members and setups grow together; otherwise the mismatch between them would be the
             // fault instead of the member count.
             s.members.resize(8);
             s.parameter->setups.resize(8);
         },
         nullptr},
        {"nine members",
         [](NetworkCommand_S2C_SerializeRoom& s) {
             s.members.resize(9);
             s.parameter->setups.resize(9);
         },
         "9 members, more than 8"},
        {"fewer setups", [](NetworkCommand_S2C_SerializeRoom& s) { s.parameter->setups.pop_back(); }, "2 members but 1 setups"},
        {"no parameter", [](NetworkCommand_S2C_SerializeRoom& s) { s.parameter = nullptr; }, "no setups"},
        {"route X", [](NetworkCommand_S2C_SerializeRoom& s) { s.routeLetter = u'X'; }, "route X"},
        {"difficulty 4", [](NetworkCommand_S2C_SerializeRoom& s) { s.parameter->difficulty = 4; }, "difficulty 4"},
        {"difficulty -1", [](NetworkCommand_S2C_SerializeRoom& s) { s.parameter->difficulty = -1; }, "difficulty -1"},
        {"stage 0", [](NetworkCommand_S2C_SerializeRoom& s) { s.chapter = 0; }, "stage 0"},
        {"stage 255", [](NetworkCommand_S2C_SerializeRoom& s) { s.chapter = 255; }, nullptr},
        {"stage 256", [](NetworkCommand_S2C_SerializeRoom& s) { s.chapter = 256; }, "stage 256"},
        {"name at the cap", [](NetworkCommand_S2C_SerializeRoom& s) { s.members[1].name.assign(64, u'x'); }, nullptr},
        {"name over the cap", [](NetworkCommand_S2C_SerializeRoom& s) { s.members[1].name.assign(65, u'x'); },
         "member 2 has 65 units"},
    };
    for (const Case& c : cases) {
        auto snapshot = valid();
        c.spoil(*snapshot);
        const std::string fault = OnlineRoomModel::SnapshotFault(*snapshot);
        // A new model per case, so that nothing taken from an earlier snapshot can pass for the
        // result of this one.
        auto fresh = std::make_shared<OnlineRoomModel>(&session);
        int fired = 0;
        const auto fire = [&fired] { ++fired; };
        Game::Testing::Fill(fresh->roomUpdated, fire);
        Game::Testing::Fill(fresh->countdownTick, fire);
        const bool taken = fresh->ApplySnapshot(*snapshot);
        if (c.fault == nullptr) {
            EXPECT_EQ(fault, "") << c.what;
            EXPECT_TRUE(taken) << c.what;
            EXPECT_EQ(fresh->members.size(), snapshot->members.size()) << c.what;
            continue;
        }
        EXPECT_NE(fault.find(c.fault), std::string::npos) << c.what << ": " << fault;
        EXPECT_FALSE(taken) << c.what;
        EXPECT_EQ(fired, 0) << c.what;
        // These are the values of a model that has never taken a snapshot.
        EXPECT_TRUE(fresh->members.empty() && fresh->hostMemberId == -1 && fresh->routeLetter == u'F' &&
                    fresh->chapter == 1 && fresh->difficulty == 1 && fresh->countdown == 0)
            << c.what;
    }

    // A refused snapshot does not let the session into the room; the next good one does.
    auto bad = valid();
    bad->parameter->difficulty = 9;
    // Now the same refusal through the session: it stays at entering and raises no update, so the
    // single update counted at the end comes from the good snapshot.
    FromHost(bad);
    EXPECT_EQ(session.GetState(), kClientEntering);
    EXPECT_EQ(updates, 0);
    FromHost(valid());
    EXPECT_EQ(session.GetState(), kClientInRoom);
    EXPECT_EQ(model->difficulty, 3);
    EXPECT_EQ(updates, 1);
    EXPECT_TRUE(warnings.Told("the host's room snapshot is refused")) << warnings.Said();
}

TEST(OnlineRoomModelGameTest, GameStartedFiresOnceTheWorldExistsAndMayClearItself)
{
    Testing::HostedRoom room(KW_DEMO_DATA_DIR);
    ASSERT_TRUE(room.IsOpen());
    SceneGameClient& guest = room.Guest();
    const auto model = guest.GetRoomModel();
    std::vector<std::pair<ClientStateType, bool>> seen;  // the session's state, whether its world exists
    // Declared before it is filled because the handler closes this very object, while the signal
    // that called it is still firing.
    Listening listening;
    listening = Listening([&](Listening::Ears& ears) {
        ears.Listen(model->gameStarted, [&] {
            seen.emplace_back(guest.GetState(), guest.GetWorld() != nullptr);
            listening.Close();  // as the room screen stops listening on leaving
        });
    });
    room.StartGame();
    // Runs until the guest has its world, with 600 frames as the bound so that a start that never
    // completes fails the check and does not hang.
    for (int frame = 0; frame < 600 && guest.GetWorld() == nullptr; ++frame) room.Frame();
    EXPECT_EQ(seen, (std::vector<std::pair<ClientStateType, bool>>{{kClientInGame, true}}));
}

TEST(OnlineRoomModelServerTest, HostKeepsItsSnapshotsWithinWhatPeersTake)
{
    StderrCapture warnings;
    SceneGameServer server(nullptr);
    server.Setup(MakeStageId(u'F', 1, 1), 1);
    // Ten are added but eight fit, so the last two are turned away with the warning checked below.
    for (int32_t id = 1; id <= 10; ++id) server.AddMember(id);
    auto name = MakeReference<NetworkCommand_C2S_Name>();
    name->memberId = 2;
    // The name has 63 + 2 + 4 = 69 units against a cap of 64. A cut at 64 would keep half of the
    // surrogate pair, so the server stops at 63.
    name->name.assign(63, u'x').append(u"\U0001F600").append(u"tail");  // the cap falls inside the pair
    server.HandleClientCommands({name}, 2);
    const OnlineRoomModel room = server.GetRoom();
    EXPECT_EQ(room.members.size(), OnlineRoomModel::kMaxMembers);
    EXPECT_EQ(room.members[1].name, std::u16string(63, u'x'));
    // The host's own snapshot goes through the same check the peers apply, which ties the server's
    // limits to theirs.
    EXPECT_EQ(OnlineRoomModel::SnapshotFault(*room.MakeSerializeRoomCommand()), "");
    EXPECT_TRUE(warnings.Told("the room is full")) << warnings.Said();
}

TEST(OnlineRoomModelSlotTest, UpdateDrivesTheOnlineSessionThatDeliversSnapshots)
{
    auto room = Testing::LocalRoom::Make();
    const int32_t hostId = room->Enter();
    Network::SetOnlineClientMaker([room] { return room->MakeClient(); });
    ASSERT_TRUE(StartOnlineSession());
    SceneGameClient& session = *GetOnlineSession();
    auto lobby = session.GetRoomModel();
    // The session is never updated directly in this test: reaching the connected state here, and
    // taking the snapshot later, both depend on the model's update driving it.
    lobby->Update();
    ASSERT_EQ(session.GetState(), kClientConnected);
    ASSERT_TRUE(session.JoinRoom(u"room"));
    auto model = session.GetRoomModel();
    EXPECT_NE(model, lobby);  // joining gives the session a new model

    auto snapshot = MakeReference<NetworkCommand_S2C_SerializeRoom>();
    snapshot->hostMemberId = hostId;
    snapshot->chapter = 4;
    std::vector<uint8_t> bytes;
    NetworkCommand::WriteList({snapshot}, bytes);
    room->Post(hostId, bytes);
    model->Update();
    EXPECT_EQ(model->chapter, 4);
    EXPECT_EQ(session.GetState(), kClientInRoom);

    // The session slot and the client maker outlive a single test, so both are emptied, the
    // session before the maker that supplied its client.
    ShutdownSessions();
    Network::SetOnlineClientMaker(nullptr);
}

}  // namespace
}  // namespace KwM::Scenes
