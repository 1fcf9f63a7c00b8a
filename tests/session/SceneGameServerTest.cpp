/*
 * Checks the room and game server from outside: a test speaks as one or more members, advances the
 * server a tick at a time, then reads the commands it sent, the room it shows and the game it
 * built. Control follows one path in most tests: members join and choose, a start is announced,
 * stage bytes are handed over, the next tick builds the game, and an ended game leads back to the
 * lobby. A fake clock and a fake game world make the ticks immediate and observable, and the
 * fixture shares both with its server. Outgoing commands pile up until they are taken, so tests
 * empty the queue before the step they want to examine. The last two tests use the real clock and
 * the server's own thread instead.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <thread>

#include "Settings.h"
#include "StderrCapture.h"
#include "model/command/ClientCommands.h"
#include "model/common/GameState.h"
#include "session/NetworkCommands.h"
#include "session/SceneGameServer.h"

namespace KwM::Scenes {
namespace {

using Game::Common::kHeroineNotYetSent;
using Game::Common::kNoHeroineChosen;

// Time moves only when read or slept on, so ticks run at once and the pacing can be watched.
class FakeClock : public SessionClock {
public:
    // Each read costs 100 microseconds of fake time. A loop that polls the clock until a deadline
    // therefore ends; if reads left the time unchanged, it would spin forever.
    int64_t NowMicroseconds() override { return now += 100; }
    void SleepMilliseconds(int64_t milliseconds) override
    {
        // The request is recorded as given, in milliseconds, while the clock advances in
        // microseconds: a sleep of 16 adds 16,000 to now.
        sleeps.push_back(milliseconds);
        now += milliseconds * 1000;
    }
    int64_t now = 1'000'000;
    std::vector<int64_t> sleeps;
};

// Stands in for the server world: counts its steps, keeps what it received, ends when told.
struct FakeGame : ServerGame {
    void Update(const Game::CommandList& received) override
    {
        ++updates;
        // The sum runs over all updates, so a command handed to the game in two ticks would be
        // counted twice. That is how a test can tell that commands are consumed once.
        receivedCount += received.size();
        for (const auto& command : received) {
            receivedIds.push_back(command->GetId());
            // The cast yields null for other kinds of command, so this list holds just the player
            // numbers of the starting commands, in the order they reached the game.
            if (const auto* start = Game::CommandCast<Game::Command_C2S_Starting>(command.get())) {
                startedPlayers.push_back(start->playerNumber);
            }
        }
    }
    void CollectStateCommands(Game::CommandList&) override { ++collections; }
    Game::GameState GetPhase() const override { return phase; }
    // Counts through a shared pointer because the server owns the game and may destroy it right
    // after this call; the test reads the number later from its own copy of the pointer.
    void Finalize() override { ++*finalized; }
    std::optional<Owner> FindOwner(int32_t objectId) const override
    {
        const auto found = owners.find(objectId);
        return found == owners.end() ? std::nullopt : std::optional(found->second);
    }

    int updates = 0;
    size_t receivedCount = 0;
    std::vector<uint8_t> receivedIds;
    std::vector<int32_t> startedPlayers;
    int collections = 0;
    // Tests end a game by setting this to a cleared or failed state; the server notices it through
    // GetPhase on a later tick.
    Game::GameState phase = Game::kStatePreparation;
    std::map<int32_t, Owner> owners;
    // A counter of its own keeps Finalize valid for a game built without the fixture, as in the
    // countdown test that uses its own server. The fixture's builder replaces it with the shared
    // one.
    std::shared_ptr<int> finalized = std::make_shared<int>(0);
};

// What a game was built from.
struct Built {
    int32_t stageId = 0;
    int32_t difficulty = 0;
    std::vector<Game::Common::PlayerSetup> setups;
    // Starts as true so that a false seen by a test must have been written by the builder.
    bool offline = true;
};

constexpr int32_t kHost = 1;
// The arguments are route letter, chapter and difficulty: route F, chapter 2, difficulty 1. Tests
// that check the room or the built game against these values depend on them.
constexpr int32_t kStageId = MakeStageId(u'F', 2, 1);
// The stage check given to the fixture's server refuses exactly this id, so route T, chapter 4 at
// difficulty 1 has valid parts and is still not selectable.
constexpr int32_t kStageWithoutFile = MakeStageId(u'T', 4, 1);

// Holds one server together with everything its builder writes to. The room starts empty, with
// kHost named as host but not yet a member, so a test has to join it or let StartGame do so.
class SceneGameServerTest : public ::testing::Test {
protected:
    // The flag decides what happens to a member the room gives up on. With false it is kept
    // outside and may come back by choosing a heroine; with true its id is handed out through
    // TakeReleased so that its connection can be ended.
    explicit SceneGameServerTest(bool releasesMembers = false)
        : server(
              [this](const ServerGameStart& start, std::string& error) -> std::unique_ptr<ServerGame> {
                  // A stage of the single byte 0xad plays the file that cannot be built: the
                  // builder reports failure by returning null and filling in the error text. Any
                  // other bytes give a game.
                  if (start.stageBytes == std::vector<uint8_t>{0xad}) {
                      error = "stage file broken";
                      return nullptr;
                  }
                  // Overwritten by each successful build, so after a second game it describes that
                  // one and no longer the first.
                  built = {start.stageId, start.parameter.difficulty, start.parameter.setups, start.offline};
                  auto made = std::make_unique<FakeGame>();
                  // Keeps a plain pointer before ownership passes to the server. It may be used
                  // while that game exists and must not be followed once the server is back in the
                  // lobby.
                  game = made.get();
                  made->finalized = finalized;
                  return made;
              },
              clock, {false, [](int32_t stage) { return stage != kStageWithoutFile; }, releasesMembers})
    {
        server.Setup(kStageId, kHost);
    }

    // Makes a message of one command. The command type is named by the caller and the type of the
    // filling function is deduced, so a call reads One<Type>(lambda) and the lambda sets just the
    // fields the test cares about.
    template <class T>
    static NetworkCommandList One(auto&& fill)
    {
        auto command = MakeReference<T>();
        fill(*command);
        return {command};
    }

    // Arrival and choice are two separate steps, as the server sees them: AddMember alone leaves a
    // member without a setup. The id is used both in the command and as its sender, because a
    // command speaking for somebody else is ignored.
    void Join(int32_t member, uint8_t heroine)
    {
        server.AddMember(member);
        server.HandleClientCommands(
            One<NetworkCommand_C2S_SelectPlayer>([&](auto& c) { c.memberId = member, c.heroine = heroine; }), member);
    }

    // Empties the queue, so the result holds what was sent since the previous call. Many tests
    // call it and drop the result to clear away the snapshots caused by joining.
    NetworkCommandList Take()
    {
        NetworkCommandList taken;
        server.TakeOutgoing(taken);
        return taken;
    }

    // Reduces commands to their kind numbers so that order and count can be compared in one line.
    // Where the tests use bare numbers, 0 is the lobby's waiting message, 1 the start of a game, 3
    // a room snapshot and 4 a batch from the running game.
    static std::vector<int32_t> Kinds(const NetworkCommandList& list)
    {
        std::vector<int32_t> kinds;
        for (const auto& command : list) kinds.push_back(command->GetKind());
        return kinds;
    }

    // Starts a game (for the host alone when nobody has joined) and runs it to the running state.
    void StartGame()
    {
        if (server.GetRoom().members.empty()) Join(kHost, 0);
        // The host's request starts a game without ready flags or a countdown. The first tick then
        // announces the game, the bytes are handed over, and the second tick builds it.
        server.HandleClientCommands({MakeReference<NetworkCommand_C2S_StartGame>()}, kHost);
        server.Tick();
        server.HandOverStageBytes({1, 2, 3});
        server.Tick();
        // A failed assertion leaves just this helper and not the test that called it. A caller
        // that must not go on without a running game wraps the call in ASSERT_NO_FATAL_FAILURE.
        ASSERT_EQ(server.GetState(), SceneGameServer::kRunning);
        // Drops the announcement and whatever else the start has queued, so a test sees only what
        // the running game sends.
        Take();
    }

    // A message of game commands from the member.
    void Play(int32_t member, Game::CommandList commands)
    {
        auto batch = MakeReference<NetworkCommand_C2S_GameCommand>();
        batch->SetCommands(commands);
        server.HandleClientCommands({batch}, member);
    }

    // The counterpart of One for commands inside the game; the result goes to Play, which wraps it
    // into a network message.
    template <class T>
    static Game::CommandList GameCommand(auto&& fill)
    {
        auto command = MakeReference<T>();
        fill(*command);
        return {command};
    }

    // Empties the list as Take does for commands: an id is reported once, and a second call
    // without new releases gives nothing.
    std::vector<int32_t> Released()
    {
        std::vector<int32_t> released;
        server.TakeReleased(released);
        return released;
    }

    // Gives the ids in room order, which is also the order of the setups: the member at index 1
    // has its heroine and traps in setups[1].
    std::vector<int32_t> MemberIds()
    {
        std::vector<int32_t> ids;
        for (const RoomMember& member : server.GetRoom().members) ids.push_back(member.memberId);
        return ids;
    }

    // Multiplying before dividing keeps the fraction of a tick from distorting the result, and the
    // division rounds down. A wait of 1000 ms, for example, would be 1,000,000 / 16,666 = 60
    // ticks.
    static constexpr int kSetupWaitTicks = Settings::kSetupWaitMs * 1000 / SceneGameServer::kTickMicroseconds;

    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
    std::shared_ptr<int> finalized = std::make_shared<int>(0);
    // Null until the first build, then the latest game built by the fixture's builder.
    FakeGame* game = nullptr;
    Built built;
    // Must stay the last member. Its constructor takes the clock declared above, its builder
    // writes to the other fields, and members are destroyed in reverse order, so the server goes
    // before anything it could still reach.
    SceneGameServer server;
};

TEST_F(SceneGameServerTest, TicksArePacedBySleepingWholeMillisecondsThenPolling)
{
    server.Tick();
    EXPECT_TRUE(clock->sleeps.empty());  // the first tick runs at once
    // Taken after the first tick, so the difference measured below covers one tick interval plus
    // or minus a few clock reads.
    const int64_t first = clock->now;
    server.Tick();
    ASSERT_EQ(clock->sleeps.size(), 1u);
    // An interval of 16,666 microseconds holds 16 whole milliseconds. The remaining 666 are passed
    // by reading the clock, about seven reads at 100 microseconds each.
    EXPECT_EQ(clock->sleeps[0], 16);
    // The tolerances are counted in clock reads: one read less, because the server may have noted
    // the time a read before the test did, and a few more for the reads made around the polling.
    EXPECT_GE(clock->now - first, SceneGameServer::kTickMicroseconds - 100);
    EXPECT_LT(clock->now - first, SceneGameServer::kTickMicroseconds + 300);
}

TEST_F(SceneGameServerTest, LobbyWaitsWithOneWaitingMessagePerTick)
{
    Join(kHost, 0);
    // Joining has already queued snapshots; without this they would stand in front of the three
    // waiting messages.
    Take();
    for (int i = 0; i < 3; ++i) server.Tick();
    EXPECT_EQ(Kinds(Take()), (std::vector<int32_t>{0, 0, 0}));
}

TEST_F(SceneGameServerTest, CountdownRunsToZeroThenStartsWithSnapshotBeforeStart)
{
    Join(kHost, 0);
    server.HandleClientCommands(One<NetworkCommand_C2S_Ready>([](auto& c) { c.memberId = kHost, c.ready = 1; }), kHost);
    Take();
    std::vector<int32_t> countdowns;
    // Runs one tick less than the full countdown. Each of these ticks sends a snapshot with the
    // remaining count and then the usual waiting message, so the peers can show the numbers.
    for (int tick = 0; tick < SceneGameServer::kStartCountdown - 1; ++tick) {
        server.Tick();
        const auto out = Take();
        ASSERT_EQ(Kinds(out), (std::vector<int32_t>{3, 0}));
        const auto* snapshot = NetworkCommandCast<NetworkCommand_S2C_SerializeRoom>(out[0].get());
        EXPECT_TRUE(snapshot->counting);
        countdowns.push_back(snapshot->countdown);
    }
    // The first tick already takes one off the full 180, and the last tick of the loop, the 179th,
    // shows 1.
    EXPECT_EQ(countdowns.front(), 179);
    EXPECT_EQ(countdowns.back(), 1);

    server.Tick();
    const auto out = Take();
    // The tick that reaches zero sends no waiting message. It sends the snapshot showing 0,
    // another snapshot, and then the start, so a peer has the final room before it is told to
    // load.
    ASSERT_EQ(Kinds(out), (std::vector<int32_t>{3, 3, 1}));
    EXPECT_EQ(NetworkCommandCast<NetworkCommand_S2C_SerializeRoom>(out[0].get())->countdown, 0);
    EXPECT_EQ(NetworkCommandCast<NetworkCommand_S2C_StartGame>(out[2].get())->stageId, kStageId);
    EXPECT_EQ(server.GetState(), SceneGameServer::kBuilding);
}

TEST_F(SceneGameServerTest, JoiningOrReadyMessagesRestartTheCountdown)
{
    Join(kHost, 0);
    server.HandleClientCommands(One<NetworkCommand_C2S_Ready>([](auto& c) { c.memberId = kHost, c.ready = 1; }), kHost);
    for (int i = 0; i < 10; ++i) server.Tick();
    // Ten ticks have brought the countdown from 180 to 170. A newcomer is not ready, so counting
    // stops and the count goes back to the full 180 instead of resuming at 170.
    server.AddMember(2);
    Take();
    server.Tick();
    EXPECT_EQ(Kinds(Take()), (std::vector<int32_t>{0}));  // the new member is not ready: no counting
    EXPECT_EQ(server.GetRoom().countdown, SceneGameServer::kStartCountdown);
}

// What a member sends while the start countdown runs is answered within it: a new heroine or new
// traps show in the next snapshot and are what the game is built with, a chat line goes out and
// the countdown runs on; a cancel stops it, and no game starts.
TEST_F(SceneGameServerTest, RequestsDuringTheCountdownAreAnsweredWithinIt)
{
    constexpr int32_t kGuest = 2;
    constexpr std::array<uint8_t, 4> kTraps{3, 2, 0, 0};
    // One request and what must follow from it: whether counting goes on, what the next snapshot
    // shows, and what the guest's setup holds in the game that is built.
    struct Case {
        const char* name;
        NetworkCommandList request;
        bool countsOn;
        std::function<bool(const NetworkCommand_S2C_SerializeRoom&)> shown;
        std::function<bool(const Game::Common::PlayerSetup&)> built;
    };
    // The guest joins second, so index 1 is its setup throughout. The chat case expects heroine 1,
    // the one it joined with, to show that a chat line changes no setup. The cancel case has no
    // check for a built game because none is built.
    const Case cases[] = {
        {"heroine", One<NetworkCommand_C2S_SelectPlayer>([](auto& c) { c.memberId = kGuest, c.heroine = 5; }), true,
         [](const auto& room) { return room.parameter->setups[1].heroine == 5; },
         [](const auto& setup) { return setup.heroine == 5; }},
        {"traps", One<NetworkCommand_C2S_SelectTraps>([&](auto& c) { c.memberId = kGuest, c.trapIds = kTraps; }), true,
         [&](const auto& room) { return room.parameter->setups[1].trapIds == kTraps; },
         [&](const auto& setup) { return setup.trapIds == kTraps; }},
        {"chat", One<NetworkCommand_C2S_Message>([](auto& c) { c.text = u"(ばんり)待って"; }), true,
         [](const auto&) { return true; }, [](const auto& setup) { return setup.heroine == 1; }},
        {"cancel", One<NetworkCommand_C2S_Ready>([](auto& c) { c.memberId = kGuest, c.ready = 0; }), false,
         [](const auto& room) { return !room.counting; }, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Game::Common::PlayerSetup> builtSetups;
        // Hides the fixture's server on purpose: each case gets a fresh room, and this builder
        // stores the setups in a local variable so that nothing carries over from the case before.
        SceneGameServer server(
            [&](const ServerGameStart& start, std::string&) -> std::unique_ptr<ServerGame> {
                builtSetups = start.parameter.setups;
                return std::make_unique<FakeGame>();
            },
            clock, {false, [](int32_t) { return true; }, false});
        server.Setup(kStageId, kHost);
        const auto take = [&] {
            NetworkCommandList taken;
            server.TakeOutgoing(taken);
            return taken;
        };
        for (const auto& [member, heroine] : {std::pair{kHost, 0}, {kGuest, 1}}) {
            server.AddMember(member);
            server.HandleClientCommands(One<NetworkCommand_C2S_SelectPlayer>([&](auto& select) {
                                            select.memberId = member, select.heroine = static_cast<uint8_t>(heroine);
                                        }),
                                        member);
        }
        for (const int32_t member : {kHost, kGuest}) {
            server.HandleClientCommands(
                One<NetworkCommand_C2S_Ready>([&](auto& r) { r.memberId = member, r.ready = 1; }), member);
        }
        for (int tick = 0; tick < 30; ++tick) server.Tick();
        ASSERT_TRUE(server.GetRoom().counting);
        // After 30 ticks 150 remain. The request and one more tick must leave 149: answering a
        // request neither pauses the countdown nor restarts it.
        const int32_t countdown = server.GetRoom().countdown;
        take();
        server.HandleClientCommands(c.request, kGuest);
        server.Tick();
        const auto out = take();
        // Takes the earliest snapshot after the request, so the change has to be visible in the
        // very first room state the peers receive, not just in a later one.
        const auto snapshot = std::ranges::find_if(
            out, [](const auto& command) { return command->GetKind() == NetworkCommand_S2C_SerializeRoom::kKind; });
        ASSERT_NE(snapshot, out.end());
        EXPECT_TRUE(c.shown(*NetworkCommandCast<NetworkCommand_S2C_SerializeRoom>(snapshot->get())));
        EXPECT_EQ(server.GetRoom().counting, c.countsOn);
        if (c.countsOn) {
            EXPECT_EQ(server.GetRoom().countdown, countdown - 1);
        }
        // Runs a full 180 ticks although at most 149 remain, enough to reach the start if counting
        // went on. No stage bytes have been handed over yet, so a started game cannot have gone
        // past building.
        for (int tick = 0; tick < SceneGameServer::kStartCountdown; ++tick) server.Tick();
        EXPECT_EQ(server.GetState() != SceneGameServer::kLobby, c.countsOn);
        // An empty function converts to false, which skips the build for the cancel case.
        if (c.built) {
            server.HandOverStageBytes({1, 2, 3});
            server.Tick();
            ASSERT_EQ(builtSetups.size(), 2u);
            EXPECT_TRUE(c.built(builtSetups[1]));
        }
    }
}

TEST_F(SceneGameServerTest, StartWaitsWhileAnySetupHoldsAHeroineThatCannotBeMade)
{
    for (const uint8_t heroine : {kNoHeroineChosen, kHeroineNotYetSent, uint8_t{200}}) {
        // No builder is needed, because the room must not get as far as building a game.
        SceneGameServer other(nullptr, clock);
        other.Setup(kStageId, kHost);
        other.AddMember(kHost);
        other.AddMember(2);
        auto select = MakeReference<NetworkCommand_C2S_SelectPlayer>();
        select->memberId = kHost;
        select->heroine = 0;
        // Both commands travel in one message and are handled in order, so the host's heroine is
        // set before its start request is looked at. The second member's unusable choice arrives
        // afterwards, and the tick has to respect it.
        other.HandleClientCommands({select, MakeReference<NetworkCommand_C2S_StartGame>()}, kHost);
        auto second = MakeReference<NetworkCommand_C2S_SelectPlayer>();
        second->memberId = 2;
        second->heroine = heroine;
        other.HandleClientCommands({second}, 2);
        other.Tick();
        // The heroine is a uint8_t, which a stream prints as a character; the cast shows it as a
        // number in the failure text.
        EXPECT_EQ(other.GetState(), SceneGameServer::kLobby) << int(heroine);
    }
}

TEST_F(SceneGameServerTest, StartWaitingForASetupThatNeverComesIsGivenUpNamingTheMember)
{
    StderrCapture warnings;
    Join(kHost, 0);
    // Members 2 and 3 are added without a choice, so the start has two setups to wait for and the
    // message has two members to name.
    server.AddMember(2);
    server.AddMember(3);
    server.HandleClientCommands(One<NetworkCommand_C2S_Name>([](auto& c) { c.memberId = 3, c.name = u"Mia"; }), 3);
    server.HandleClientCommands({MakeReference<NetworkCommand_C2S_StartGame>()}, kHost);
    Take();
    const int waitTicks = Settings::kSetupWaitMs * 1000 / SceneGameServer::kTickMicroseconds;
    // Stops one tick before the wait is over. While a start is pending the lobby leaves out its
    // waiting message too, so the queue stays empty.
    for (int tick = 1; tick < waitTicks; ++tick) server.Tick();
    EXPECT_TRUE(Take().empty());  // waiting quietly
    server.Tick();
    EXPECT_EQ(server.GetState(), SceneGameServer::kLobby);
    std::u16string said;
    for (const auto& command : Take()) {
        if (const auto* message = NetworkCommandCast<NetworkCommand_S2C_Message>(command.get())) said = message->text;
    }
    // Both missing members are named in one line: member 2, which sent no name, as a player
    // number, and member 3 by the name it gave.
    EXPECT_EQ(said,
              u"The game could not start: no heroine chosen by player 2, Mia. They are back in the room once they "
              u"choose one.");

    // The start request is over: a later setup alone starts nothing, a new request does.
    for (const int32_t member : {2, 3}) {
        server.HandleClientCommands(
            One<NetworkCommand_C2S_SelectPlayer>([&](auto& c) { c.memberId = member, c.heroine = 0; }), member);
    }
    server.Tick();
    EXPECT_EQ(server.GetState(), SceneGameServer::kLobby);
    server.HandleClientCommands({MakeReference<NetworkCommand_C2S_StartGame>()}, kHost);
    server.Tick();
    EXPECT_EQ(server.GetState(), SceneGameServer::kBuilding);
    EXPECT_TRUE(warnings.Told("game not started: a member sent no setup")) << warnings.Said();
}

// A member that readies without ever choosing a heroine would hold every start of its room: once a
// start has waited for it in vain it leaves the room, and comes back when it chooses.
TEST_F(SceneGameServerTest, AMemberAStartWaitedForInVainLeavesTheRoomUntilItChooses)
{
    StderrCapture warnings;
    const auto ready = [&](int32_t member) {
        server.HandleClientCommands(One<NetworkCommand_C2S_Ready>([&](auto& c) { c.memberId = member, c.ready = 1; }),
                                    member);
    };
    const auto memberIds = [&] {
        std::vector<int32_t> ids;
        for (const RoomMember& member : server.GetRoom().members) ids.push_back(member.memberId);
        return ids;
    };
    const int waitTicks = Settings::kSetupWaitMs * 1000 / SceneGameServer::kTickMicroseconds;
    Join(kHost, 0);
    for (const int32_t member : {2, 3}) server.AddMember(member);
    // All three are ready, and readiness is enough to run the countdown; missing heroines are
    // noticed when it ends.
    for (const int32_t member : {kHost, 2, 3}) ready(member);
    // The two periods follow each other: first the countdown, then the wait for the setups. Only
    // when both have passed does the room give up the start and put members 2 and 3 outside.
    for (int tick = 0; tick < SceneGameServer::kStartCountdown + waitTicks; ++tick) server.Tick();
    ASSERT_EQ(server.GetState(), SceneGameServer::kLobby);
    EXPECT_EQ(memberIds(), (std::vector<int32_t>{kHost}));

    // Outside, readiness and a second arrival change nothing; a heroine brings a member back.
    ready(2);
    server.AddMember(2);
    server.HandleClientCommands(One<NetworkCommand_C2S_SelectPlayer>([](auto& c) { c.memberId = 3, c.heroine = 5; }),
                                3);
    const OnlineRoomModel room = server.GetRoom();
    EXPECT_EQ(memberIds(), (std::vector<int32_t>{kHost, 3}));
    // A member that comes back has to ready itself again; its earlier readiness belonged to the
    // start that failed.
    EXPECT_FALSE(room.members.back().ready);
    EXPECT_EQ(room.parameter->setups.back().heroine, 5);

    // The next start does not wait for the member still outside.
    for (const int32_t member : {kHost, 3}) ready(member);
    // The loop runs 181 ticks, one more than the countdown. Member 2 is still outside and counts
    // neither for readiness nor for setups, so the start goes straight on to building.
    for (int tick = 0; tick <= SceneGameServer::kStartCountdown; ++tick) server.Tick();
    EXPECT_EQ(server.GetState(), SceneGameServer::kBuilding);
    EXPECT_TRUE(warnings.Told("game not started: a member sent no setup")) << warnings.Said();
}

TEST_F(SceneGameServerTest, WhereTheTransportCannotLetMembersGoNobodyIsLetGo)
{
    Join(kHost, 0);
    server.AddMember(2);
    // Member 2 never chooses, and twice the setup time passes with no start requested. Without a
    // transport that can end connections, time alone removes nobody.
    for (int tick = 0; tick < 2 * kSetupWaitTicks; ++tick) server.Tick();
    EXPECT_EQ(MemberIds(), (std::vector<int32_t>{kHost, 2}));
    EXPECT_TRUE(Released().empty());
}

// Where the transport can end a member's connection, the room lets go of whoever only holds a
// place: the place is then free for someone who plays.
class SceneGameServerReleaseTest : public SceneGameServerTest {
protected:
    SceneGameServerReleaseTest() : SceneGameServerTest(true) {}
};

TEST_F(SceneGameServerReleaseTest, NewcomersThatGiveNoPlayableSetupWithinTheSetupTimeAreLetGo)
{
    StderrCapture warnings;
    Join(kHost, kNoHeroineChosen);  // the host is never let go
    server.AddMember(2);            // says nothing
    Join(3, 200);                   // a heroine no game can make
    Join(4, 0);
    // Stops five ticks before the limit, and the next loop runs to five ticks after it, so the
    // limit is bracketed without depending on the exact tick at which the arrival was counted.
    for (int tick = 0; tick < kSetupWaitTicks - 5; ++tick) server.Tick();
    EXPECT_TRUE(Released().empty());
    for (int tick = 0; tick < 10; ++tick) server.Tick();
    // A choice of heroine 200 counts no more than silence: members 2 and 3 both go, in the order
    // they arrived. Member 4 gave a playable heroine and stays.
    EXPECT_EQ(Released(), (std::vector<int32_t>{2, 3}));
    EXPECT_EQ(MemberIds(), (std::vector<int32_t>{kHost, 4}));

    // A member that has given a playable setup is not let go for changing it; nor is a late
    // newcomer that gives one while a game runs, while one that gives none is.
    server.HandleClientCommands(One<NetworkCommand_C2S_SelectPlayer>([](auto& c) { c.memberId = 4, c.heroine = 200; }),
                                4);
    for (int tick = 0; tick < kSetupWaitTicks + 5; ++tick) server.Tick();
    EXPECT_TRUE(Released().empty());
    // A start waits while anyone holds a heroine that cannot be made, so member 4 and the host
    // both need a playable one before StartGame can work.
    server.HandleClientCommands(One<NetworkCommand_C2S_SelectPlayer>([](auto& c) { c.memberId = 4, c.heroine = 1; }),
                                4);
    server.HandleClientCommands(
        One<NetworkCommand_C2S_SelectPlayer>([](auto& c) { c.memberId = kHost, c.heroine = 0; }), kHost);
    ASSERT_NO_FATAL_FAILURE(StartGame());
    server.AddMember(5);
    Join(6, 2);
    for (int tick = 0; tick < kSetupWaitTicks + 5; ++tick) server.Tick();
    // The setup time also runs for those who arrive during a game. Member 5 sent nothing and is
    // let go while the game is still going on; member 6 chose in time and waits.
    EXPECT_EQ(Released(), (std::vector<int32_t>{5}));
    // The end of the game has to be reached by ticking, because the server first counts down and
    // then tears the game down. The phase is set before the loop, while the game surely exists.
    game->phase = Game::kStateFailed;
    while (server.GetState() != SceneGameServer::kLobby) server.Tick();
    // Member 6 enters the room when the lobby returns, behind those already there.
    EXPECT_EQ(MemberIds(), (std::vector<int32_t>{kHost, 4, 6}));
    EXPECT_TRUE(warnings.Told("it gave no playable setup in time")) << warnings.Said();
}

TEST_F(SceneGameServerReleaseTest, ANewcomerToAFullRoomIsLetGoAtOnce)
{
    StderrCapture warnings;
    Join(kHost, 0);
    // With the host this fills the room exactly: ids 2 to kMaxMembers add kMaxMembers - 1 members.
    for (int32_t member = 2; member <= static_cast<int32_t>(OnlineRoomModel::kMaxMembers); ++member) Join(member, 0);
    EXPECT_TRUE(Released().empty());
    server.AddMember(20);
    // No tick lies between arrival and release, so AddMember itself turns the newcomer away.
    EXPECT_EQ(Released(), std::vector<int32_t>{20});
    EXPECT_EQ(server.GetRoom().members.size(), OnlineRoomModel::kMaxMembers);
    EXPECT_TRUE(warnings.Told("the room is full")) << warnings.Said();
}

// A member that unchooses its heroine and keeps itself alive would hold the start: the start's
// wait lets it go, the players read that it may join again, and the next start goes ahead.
TEST_F(SceneGameServerReleaseTest, AStartWaitedForInVainLetsTheMemberGoAndTheNextStartProceeds)
{
    StderrCapture warnings;
    Join(kHost, 0);
    Join(2, 0);
    Join(3, 1);
    server.Tick();
    // Member 2 has already given a playable setup, so the time limit for newcomers no longer
    // removes it. What lets it go here is the start that waits for its heroine.
    server.HandleClientCommands(
        One<NetworkCommand_C2S_SelectPlayer>([](auto& c) { c.memberId = 2, c.heroine = kNoHeroineChosen; }), 2);
    server.HandleClientCommands({MakeReference<NetworkCommand_C2S_StartGame>()}, kHost);
    Take();
    for (int tick = 0; tick < kSetupWaitTicks; ++tick) server.Tick();
    ASSERT_EQ(server.GetState(), SceneGameServer::kLobby);
    std::u16string said;
    for (const auto& command : Take()) {
        if (const auto* message = NetworkCommandCast<NetworkCommand_S2C_Message>(command.get())) said = message->text;
    }
    EXPECT_EQ(said,
              u"The game could not start: no heroine chosen by player 2. They have left the room and may join "
              u"again once they have chosen one.");
    EXPECT_EQ(Released(), std::vector<int32_t>{2});
    EXPECT_EQ(MemberIds(), (std::vector<int32_t>{kHost, 3}));

    // Until its connection ends it is heard no more, and its departure changes nothing.
    server.HandleClientCommands(One<NetworkCommand_C2S_SelectPlayer>([](auto& c) { c.memberId = 2, c.heroine = 0; }),
                                2);
    server.RemoveMember(2);
    EXPECT_EQ(MemberIds(), (std::vector<int32_t>{kHost, 3}));
    // The host and member 3 both have heroines, so this request needs a single tick to reach
    // building; nothing is left over from the failed start.
    server.HandleClientCommands({MakeReference<NetworkCommand_C2S_StartGame>()}, kHost);
    server.Tick();
    EXPECT_EQ(server.GetState(), SceneGameServer::kBuilding);
    EXPECT_TRUE(warnings.Told("a start waited for its setup in vain")) << warnings.Said();
}

TEST_F(SceneGameServerTest, CommandsSpeakingForAnotherMemberAreIgnored)
{
    Join(kHost, 0);
    Join(2, 1);
    // The second argument is the real sender and memberId is whom the command claims to speak for.
    // Member 2 claims to be the host here, so neither this choice nor the name below may reach the
    // host's entry.
    server.HandleClientCommands(One<NetworkCommand_C2S_SelectPlayer>([](auto& c) { c.memberId = kHost, c.heroine = 5; }), 2);
    const std::u16string name = u"x";
    server.HandleClientCommands(One<NetworkCommand_C2S_Name>([&](auto& c) { c.memberId = kHost, c.name = name; }), 2);
    const auto room = server.GetRoom();
    EXPECT_EQ(room.parameter->setups[0].heroine, 0);
    EXPECT_EQ(room.members[0].name, u"");
}

TEST_F(SceneGameServerTest, StageChoicesMustNameAStageThatHasAFile)
{
    Join(kHost, 0);
    const struct {
        uint16_t route;
        int32_t chapter, difficulty;
        // Says whether the room must take the choice. The first one is valid; the others have an
        // unknown route, a chapter or difficulty out of range, or, in the last case, the stage for
        // which the fixture reports no file.
        bool taken;
    } cases[] = {{u'T', 3, 2, true},  {u'X', 1, 1, false}, {u'F', 256, 1, false},
                 {u'F', 0, 1, false}, {u'F', 1, 4, false}, {u'T', 4, 1, false}};
    for (const auto& c : cases) {
        server.HandleClientCommands(One<NetworkCommand_C2S_SelectStage>([&](auto& s) {
                                        s.routeLetter = c.route, s.chapter = c.chapter, s.difficulty = c.difficulty;
                                    }),
                                    kHost);
        const auto room = server.GetRoom();
        // The room stays at route T, chapter 3 after the first case. Each refused case differs
        // from that in route or chapter, so the comparison turns true only if the room really took
        // the choice.
        EXPECT_EQ(room.routeLetter == c.route && room.chapter == c.chapter, c.taken) << c.chapter;
    }
}

TEST_F(SceneGameServerTest, SnapshotsCarryACopyOfTheSetups)
{
    Join(kHost, 0);
    // The list keeps the snapshot alive while the room changes below.
    const auto out = Take();
    const auto* snapshot = NetworkCommandCast<NetworkCommand_S2C_SerializeRoom>(out.back().get());
    ASSERT_NE(snapshot, nullptr);
    server.HandleClientCommands(One<NetworkCommand_C2S_SelectPlayer>([](auto& c) { c.memberId = kHost, c.heroine = 7; }), kHost);
    // The setups are held by reference. If the snapshot shared the room's, a choice made after it
    // was queued would change what the peers are told about an earlier moment; the copy still
    // shows heroine 0 after the room has moved on to 7.
    EXPECT_EQ(snapshot->parameter->setups[0].heroine, 0);
    EXPECT_NE(snapshot->parameter.get(), server.GetRoom().parameter.get());
}

TEST_F(SceneGameServerTest, RunningGameSendsABatchEverySixthTickAndTakesGameCommandsOnlyWhileRunning)
{
    StartGame();
    auto batch = MakeReference<NetworkCommand_C2S_GameCommand>();
    batch->SetCommands({MakeReference<Game::Command_C2S_EndConversation>(), MakeReference<Game::Command_C2S_EndConversation>()});
    server.HandleClientCommands({batch}, kHost);
    std::vector<int> batchTicks;
    for (int tick = 0; tick < 13; ++tick) {
        server.Tick();
        if (Kinds(Take()) == std::vector<int32_t>{4}) batchTicks.push_back(tick);
    }
    // The first tick of the running game sends a batch and then every sixth one does, which at
    // sixty ticks a second makes ten a second. The fake game adds no state commands, so an empty
    // collection still produces a batch.
    EXPECT_EQ(batchTicks, (std::vector<int>{0, 6, 12}));
    // Exactly the 13 ticks of the loop: the tick in StartGame that built the game did not update
    // it yet.
    EXPECT_EQ(game->updates, 13);
    EXPECT_EQ(game->receivedCount, 2u);  // consumed by the first running tick only
}

TEST_F(SceneGameServerTest, EndCountdownRunsSixtyTicksThenTearsDownAndReturnsToTheLobby)
{
    StartGame();
    // Sets the host's loaded flag, so that finding it cleared at the end of the test means the
    // server reset it.
    server.HandleClientCommands(One<NetworkCommand_C2S_FinishLoading>([](auto& c) { c.memberId = kHost; }), kHost);
    game->phase = Game::kStateCleared;
    // Runs one tick less than the end countdown, 59 of 60; the game must still be running then.
    for (int tick = 1; tick < SceneGameServer::kEndCountdown; ++tick) server.Tick();
    EXPECT_EQ(server.GetState(), SceneGameServer::kRunning);
    server.Tick();
    EXPECT_EQ(server.GetState(), SceneGameServer::kEnding);
    Take();
    // Ending is a state of its own that lasts until this tick, which finalizes the game and opens
    // the lobby. It sends one snapshot and no waiting message.
    server.Tick();
    EXPECT_EQ(server.GetState(), SceneGameServer::kLobby);
    EXPECT_EQ(*finalized, 1);
    const auto out = Take();
    ASSERT_EQ(Kinds(out), (std::vector<int32_t>{3}));
    const auto& member = NetworkCommandCast<NetworkCommand_S2C_SerializeRoom>(out[0].get())->members.at(0);
    EXPECT_FALSE(member.ready || member.loaded);
}

TEST_F(SceneGameServerTest, AStageThatDoesNotBuildReturnsToTheLobbyWithAnError)
{
    StderrCapture warnings;
    Join(kHost, 0);
    server.HandleClientCommands({MakeReference<NetworkCommand_C2S_StartGame>()}, kHost);
    server.Tick();
    // Handing over the bytes just stores them for the server; the game is built, or fails to
    // build, in the tick that follows.
    server.HandOverStageBytes({0xad});
    server.Tick();
    EXPECT_EQ(server.GetState(), SceneGameServer::kLobby);
    EXPECT_EQ(server.GetLastError(), "stage file broken");
    EXPECT_TRUE(warnings.Told("game given up: stage file broken")) << warnings.Said();
}

TEST_F(SceneGameServerTest, OnlyMembersAreHeardAndOnlyTheHostStartsAGame)
{
    Join(kHost, 0);
    Join(2, 1);
    // Id 9 was never added, so its name must not create a member: the room still counts two below.
    server.HandleClientCommands(One<NetworkCommand_C2S_Name>([](auto& c) { c.memberId = 9, c.name = u"x"; }), 9);
    server.HandleClientCommands({MakeReference<NetworkCommand_C2S_StartGame>()}, 2);
    server.Tick();
    EXPECT_EQ(server.GetState(), SceneGameServer::kLobby);
    EXPECT_EQ(server.GetRoom().members.size(), 2u);
    server.HandleClientCommands({MakeReference<NetworkCommand_C2S_StartGame>()}, kHost);
    server.Tick();
    EXPECT_EQ(server.GetState(), SceneGameServer::kBuilding);
}

TEST_F(SceneGameServerTest, LevelsOutsideTheirRangeAreBroughtIntoItAtTheHost)
{
    Join(kHost, 0);
    server.HandleClientCommands(One<NetworkCommand_C2S_SelectPlayer>([](auto& c) {
                                    c.memberId = kHost, c.heroine = 0;
                                    c.upgrades = {99999, -5, 0x7fffffff, 5, 3, 0, 6, 0, 0, 0, 1};
                                }),
                                kHost);
    server.HandleClientCommands(One<NetworkCommand_C2S_SelectTraps>([](auto& c) {
                                    c.memberId = kHost, c.trapIds = {2, 0, 0, 0};
                                    c.trapLevels[0] = {21, -1, 2};
                                }),
                                kHost);
    const auto setup = server.GetRoom().parameter->setups.at(0);
    // Levels are clamped to 0 through 5, each on its own: 99999 becomes 5, -5 becomes 0, 6 becomes
    // 5, and 3 stays. The trap levels follow the same range, so 21, -1, 2 become 5, 0, 2.
    EXPECT_EQ(setup.upgrades, (Game::Common::CommonUpgrades{5, 0, 5, 5, 3, 0, 5, 0, 0, 0, 1}));
    EXPECT_EQ(setup.trapLevels[0], (Game::Common::TrapLevels{5, 0, 2}));
}

// A slot holds a kind players buy or nothing: a choice naming a stage's warp floor or stone, a
// heroine's wall or a kind no table has is refused whole, and the traps chosen before stay.
TEST_F(SceneGameServerTest, AChoiceOfTrapsNoPlayerBuysIsRefused)
{
    StderrCapture warnings;
    using TrapIds = std::array<uint8_t, Game::Common::kTrapSlotCount>;
    Join(kHost, 0);
    // Sends a choice and returns the host's setup as the room holds it afterwards, whether the
    // choice was taken or not.
    const auto select = [&](TrapIds ids, int32_t level) {
        server.HandleClientCommands(One<NetworkCommand_C2S_SelectTraps>([&](auto& c) {
                                        c.memberId = kHost, c.trapIds = ids;
                                        c.trapLevels[0] = {level, level, level};
                                    }),
                                    kHost);
        return server.GetRoom().parameter->setups.at(0);
    };
    EXPECT_EQ(select({2, 17, 0, 1}, 1).trapIds, (TrapIds{2, 17, 0, 1}));
    // A single bad slot is enough: in 2, 20, 0, 0 the first kind could be bought, yet the room
    // takes neither slot.
    for (const TrapIds& refused : {TrapIds{19, 0, 0, 0}, {2, 20, 0, 0}, {21, 3, 0, 0}, {2, 0, 0, 18}, {2, 0, 0, 200}}) {
        // The refused choices carry level 3 while the accepted one had level 1. Levels still at 1
        // show that no part of a refused message was applied.
        const auto setup = select(refused, 3);
        EXPECT_EQ(setup.trapIds, (TrapIds{2, 17, 0, 1})) << int{refused[0]} << "," << int{refused[1]};
        EXPECT_EQ(setup.trapLevels[0], (Game::Common::TrapLevels{1, 1, 1}));
    }
    EXPECT_TRUE(warnings.Told("chose a trap kind no player buys")) << warnings.Said();
}

TEST_F(SceneGameServerTest, ChoicesRacingTheStartDoNotChangeTheAnnouncedGame)
{
    Join(kHost, 0);
    server.HandleClientCommands({MakeReference<NetworkCommand_C2S_StartGame>()}, kHost);
    server.Tick();
    ASSERT_EQ(Kinds(Take()).back(), NetworkCommand_S2C_StartGame::kKind);
    // Before the stage file is handed over, the host's own peer picks another stage and heroine.
    auto stage = MakeReference<NetworkCommand_C2S_SelectStage>();
    stage->routeLetter = u'T', stage->chapter = 3, stage->difficulty = 2;
    auto heroine = MakeReference<NetworkCommand_C2S_SelectPlayer>();
    heroine->memberId = kHost, heroine->heroine = 7;
    // The server is already building, so the announced game is fixed. The peers load the stage
    // they were told, and a game built from these later choices would not match it.
    server.HandleClientCommands({stage, heroine}, kHost);
    server.HandOverStageBytes({1, 2, 3});
    server.Tick();
    ASSERT_EQ(server.GetState(), SceneGameServer::kRunning);
    EXPECT_EQ(built.stageId, kStageId);
    EXPECT_EQ(built.difficulty, 1);
    ASSERT_EQ(built.setups.size(), 1u);
    // Built with the heroine held at the announcement, although the room already shows 7.
    EXPECT_EQ(built.setups[0].heroine, 0);
    EXPECT_FALSE(built.offline);
    EXPECT_EQ(server.GetRoom().routeLetter, u'F');
    // The heroine is the member's own: the room shows her, and the next game is played with her.
    EXPECT_EQ(server.GetRoom().parameter->setups[0].heroine, 7);
    game->phase = Game::kStateFailed;
    // Sixty ticks of end countdown lead to the ending state and one more to the lobby, hence the
    // extra tick.
    for (int tick = 0; tick < SceneGameServer::kEndCountdown + 1; ++tick) server.Tick();
    ASSERT_EQ(server.GetState(), SceneGameServer::kLobby);
    server.HandleClientCommands({MakeReference<NetworkCommand_C2S_StartGame>()}, kHost);
    server.Tick();
    server.HandOverStageBytes({1, 2, 3});
    server.Tick();
    ASSERT_EQ(built.setups.size(), 1u);
    // The second build has replaced the recorded setups, so this is the heroine chosen while the
    // first game was being built.
    EXPECT_EQ(built.setups[0].heroine, 7);
}

// Only the host chooses the stage, and not while the countdown runs: the stage every member readied
// for is the one played. What each can do next: the guest still chooses its own heroine, and the
// host chooses once the countdown is stopped.
TEST_F(SceneGameServerTest, OnlyTheHostChoosesTheStageAndNotWhileTheCountdownRuns)
{
    constexpr int32_t kGuest = 2;
    Join(kHost, 0);
    Join(kGuest, 1);
    // Success is read from the room's chapter, so each attempt names a chapter the room does not
    // have at that moment. It begins at 2, becomes 3 by the host's first choice, and 4 is refused
    // until the countdown stops.
    const auto choose = [&](int32_t sender, int32_t chapter) {
        server.HandleClientCommands(One<NetworkCommand_C2S_SelectStage>(
                                        [&](auto& s) { s.routeLetter = u'F', s.chapter = chapter, s.difficulty = 1; }),
                                    sender);
        return server.GetRoom().chapter == chapter;
    };
    const auto ready = [&](int32_t member, int32_t flag) {
        server.HandleClientCommands(
            One<NetworkCommand_C2S_Ready>([&](auto& r) { r.memberId = member, r.ready = flag; }), member);
    };
    struct Step {
        const char* what;
        std::function<bool()> act;
        bool done;
    };
    // The steps are executed by the loop below, not while the table is made, and each builds on
    // the room left by the one before. Their order must not change.
    const Step steps[] = {
        {"the guest chooses", [&] { return choose(kGuest, 3); }, false},
        {"the host chooses", [&] { return choose(kHost, 3); }, true},
        {"both ready",
         [&] {
             ready(kHost, 1);
             ready(kGuest, 1);
             server.Tick();
             return server.GetRoom().counting;
         },
         true},
        {"the host chooses while counting", [&] { return choose(kHost, 4); }, false},
        {"the guest chooses while counting", [&] { return choose(kGuest, 4); }, false},
        {"the guest picks her heroine while counting",
         [&] {
             server.HandleClientCommands(
                 One<NetworkCommand_C2S_SelectPlayer>([](auto& c) { c.memberId = kGuest, c.heroine = 5; }), kGuest);
             return server.GetRoom().parameter->setups[1].heroine == 5;
         },
         true},
        {"the guest stops the countdown",
         [&] {
             ready(kGuest, 0);
             // Read without a tick in between: withdrawing readiness stops the countdown at once,
             // which is what lets the host choose again two steps later.
             return !server.GetRoom().counting;
         },
         true},
        {"the guest chooses again", [&] { return choose(kGuest, 4); }, false},
        {"the host chooses again", [&] { return choose(kHost, 4); }, true},
    };
    for (const Step& step : steps) {
        EXPECT_EQ(step.act(), step.done) << step.what;
    }
}

TEST_F(SceneGameServerTest, LateJoinsWaitForTheLobbyAndLeavesRenumberNobody)
{
    Join(kHost, 0);
    Join(2, 1);
    StartGame();
    server.AddMember(3);
    server.HandleClientCommands(One<NetworkCommand_C2S_SelectPlayer>([](auto& c) { c.memberId = 3, c.heroine = 5; }), 3);
    server.RemoveMember(kHost);
    // Still two: the newcomer waits for the lobby, and the host's place is kept. Closing the gap
    // would move member 2 from index 1 to 0 and make its commands speak for the wrong player.
    EXPECT_EQ(server.GetRoom().members.size(), 2u);
    ASSERT_EQ(built.setups.size(), 2u);

    // Member 2 is still player 1 of the game, member 3 is in none, and the player who left does
    // not hold up the next wave: the server asks for it in its place.
    Play(2, GameCommand<Game::Command_C2S_Starting>([](auto& c) { c.playerNumber = 1; }));
    Play(2, GameCommand<Game::Command_C2S_Starting>([](auto& c) { c.playerNumber = 0; }));
    Play(3, GameCommand<Game::Command_C2S_Starting>([](auto& c) { c.playerNumber = 2; }));
    server.Tick();
    // The 1 is member 2's own request. The single 0 is the one the server adds for the departed
    // host, so member 2's attempt to speak for player 0 was dropped, and so was member 3's for a
    // player 2 that does not exist.
    EXPECT_EQ(game->startedPlayers, (std::vector<int32_t>{1, 0}));

    game->phase = Game::kStateFailed;
    while (server.GetState() != SceneGameServer::kLobby) server.Tick();
    const auto room = server.GetRoom();
    ASSERT_EQ(room.members.size(), 2u);
    // Back in the lobby the departed host is taken out and the newcomer is added with the heroine
    // it chose while waiting, so places and setups line up anew.
    EXPECT_EQ(room.members[0].memberId, 2);
    EXPECT_EQ(room.members[1].memberId, 3);
    EXPECT_EQ(room.parameter->setups.at(1).heroine, 5);
}

TEST_F(SceneGameServerTest, RepeatedArrivalsAddAMemberOnceAndOneDepartureRemovesIt)
{
    StderrCapture warnings;
    Join(kHost, 0);
    for (int i = 0; i < 6; ++i) Join(2, 1);
    EXPECT_EQ(server.GetRoom().members.size(), 2u);
    // The setups have to stay in step with the members; a second setup for the same member would
    // shift the index of whoever joins next.
    EXPECT_EQ(server.GetRoom().parameter->setups.size(), 2u);

    // While a game runs, a member waiting for the next one is not added twice either.
    StartGame();
    for (int i = 0; i < 6; ++i) server.AddMember(3);
    // One departure undoes all the repeated arrivals, both for member 2, which is in the game, and
    // for member 3, which is only waiting. Neither is in the room after the game.
    server.RemoveMember(2);
    server.RemoveMember(3);
    game->phase = Game::kStateFailed;
    while (server.GetState() != SceneGameServer::kLobby) server.Tick();
    const auto room = server.GetRoom();
    ASSERT_EQ(room.members.size(), 1u);
    EXPECT_EQ(room.members[0].memberId, kHost);
    EXPECT_EQ(room.parameter->setups.size(), 1u);
    EXPECT_TRUE(warnings.Told("is already in the room")) << warnings.Said();
}

TEST_F(SceneGameServerTest, AnnouncedGameWhoseStageNeverArrivesIsGivenUp)
{
    StderrCapture warnings;
    Join(kHost, 0);
    server.HandleClientCommands({MakeReference<NetworkCommand_C2S_StartGame>()}, kHost);
    server.Tick();
    Take();
    int ticks = 0;
    // The cap on ticks turns a missing timeout into a failed expectation below instead of a test
    // that never ends.
    while (server.GetState() == SceneGameServer::kBuilding && ticks < 100000) {
        server.Tick();
        ++ticks;
    }
    // Ticks are counted from the one after the announcement, and the division rounds down to whole
    // ticks as it does for the setup wait.
    EXPECT_EQ(ticks, Settings::kGameBuildTimeoutMs * 1000 / SceneGameServer::kTickMicroseconds);
    EXPECT_EQ(server.GetState(), SceneGameServer::kLobby);
    EXPECT_FALSE(server.GetLastError().empty());
    const auto kinds = Kinds(Take());
    // The members need both commands: a line that tells the players what happened, and a snapshot
    // that puts their room back into the lobby.
    EXPECT_NE(std::ranges::find(kinds, NetworkCommand_S2C_Message::kKind), kinds.end());
    EXPECT_NE(std::ranges::find(kinds, NetworkCommand_S2C_SerializeRoom::kKind), kinds.end());
    EXPECT_TRUE(warnings.Told("the stage file of the game did not arrive")) << warnings.Said();
}

// However the announced game is given up, the members are told why, nobody stays ready, and
// readying again runs the countdown again.
TEST_F(SceneGameServerTest, AGivenUpGameLeavesEveryMemberUnreadyAndTheCountdownFree)
{
    StderrCapture warnings;
    const auto exitGame = [this] {
        // Sent by the guest, not the host: a single member that cannot load the stage ends the
        // game for everyone, while it is being built as well as once it runs.
        server.HandleClientCommands(One<NetworkCommand_C2S_ExitGame>([](auto& c) { c.value = 2; }), 2);
    };
    struct Case {
        const char* name;
        bool running;
        std::function<void()> giveUp;
    };
    const Case cases[] = {
        {"the host cannot load the stage", false, [this] { server.GiveUpStart(); }},
        {"the stage does not build", false, [this] { server.HandOverStageBytes({0xad}), server.Tick(); }},
        {"a member cannot load it while building", false, exitGame},
        {"a member cannot load it while running", true, exitGame},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case before leaves its members ready and the countdown running, so the room is set
        // up anew for each one.
        server.Setup(kStageId, kHost);
        Join(kHost, 0);
        Join(2, 1);
        // Starts by readiness and not by the host's request, so that there are ready flags for the
        // server to clear when the game is given up.
        for (const int32_t member : {kHost, 2}) {
            server.HandleClientCommands(
                One<NetworkCommand_C2S_Ready>([&](auto& r) { r.memberId = member, r.ready = 1; }), member);
        }
        while (server.GetState() == SceneGameServer::kLobby) server.Tick();
        if (c.running) {
            server.HandOverStageBytes({1, 2, 3});
            server.Tick();
            ASSERT_EQ(server.GetState(), SceneGameServer::kRunning);
        }
        Take();
        c.giveUp();
        EXPECT_EQ(server.GetState(), SceneGameServer::kLobby);
        const auto out = Take();
        const auto kinds = Kinds(out);
        ASSERT_NE(std::ranges::find(kinds, NetworkCommand_S2C_Message::kKind), kinds.end());
        const auto snapshot = std::ranges::find_if(
            out, [](const auto& command) { return command->GetKind() == NetworkCommand_S2C_SerializeRoom::kKind; });
        ASSERT_NE(snapshot, out.end());
        for (const RoomMember& member :
             NetworkCommandCast<NetworkCommand_S2C_SerializeRoom>(snapshot->get())->members) {
            EXPECT_FALSE(member.ready || member.loaded) << member.memberId;
        }
        for (const int32_t member : {kHost, 2}) {
            server.HandleClientCommands(
                One<NetworkCommand_C2S_Ready>([&](auto& r) { r.memberId = member, r.ready = 1; }), member);
        }
        server.Tick();
        EXPECT_TRUE(server.GetRoom().counting);
        // One tick after readying, 179 of 180 remain: the new countdown begins at full length and
        // not where the old one ended.
        EXPECT_EQ(server.GetRoom().countdown, SceneGameServer::kStartCountdown - 1);
    }
    EXPECT_TRUE(warnings.Told("game given up")) << warnings.Said();
}

// A member that cannot play the room's stage moves the room to the first stage at normal: the
// setups, from which the peers show the difficulty and the game is built, say normal too, and the
// players read why.
TEST_F(SceneGameServerTest, AMemberThatCannotPlayTheStageMovesTheRoomToTheFirstStageAtNormal)
{
    Join(kHost, 0);
    server.HandleClientCommands(
        One<NetworkCommand_C2S_SelectStage>([](auto& c) { c.routeLetter = u'F', c.chapter = 3, c.difficulty = 2; }),
        kHost);
    ASSERT_EQ(server.GetRoom().parameter->difficulty, 2);
    Join(2, 1);
    Take();
    server.HandleClientCommands(One<NetworkCommand_C2S_SendSelectableStage>([](auto& c) {
                                    // The guest reports a single stage it can play, the first of
                                    // route F at normal, while the room stands at chapter 3 and
                                    // difficulty 2. The room has to give way to the member.
                                    c.memberId = 2, c.stages = {{u'F', 0, 1, 1}};
                                }),
                                2);
    const auto room = server.GetRoom();
    EXPECT_EQ(room.chapter, 1);
    EXPECT_EQ(room.difficulty, 1);
    EXPECT_EQ(room.parameter->difficulty, 1);
    // The explanation goes out before the changed room, so players read why before they see the
    // stage move.
    EXPECT_EQ(Kinds(Take()),
              (std::vector<int32_t>{NetworkCommand_S2C_Message::kKind, NetworkCommand_S2C_SerializeRoom::kKind}));

    // Once there, nothing more is said.
    server.HandleClientCommands(One<NetworkCommand_C2S_SendSelectableStage>([](auto& c) { c.memberId = 2; }), 2);
    EXPECT_EQ(Kinds(Take()), (std::vector<int32_t>{NetworkCommand_S2C_SerializeRoom::kKind}));
}

// The others wait for a member to load only while it is in the game; a departure the room does not
// know changes nothing but still reaches the peers.
TEST_F(SceneGameServerTest, AMemberLeavingWhileTheOthersWaitForItToLoadEndsTheWait)
{
    // Reports that the member has loaded and returns the kinds sent in answer, so an empty result
    // means the room is still waiting for someone.
    const auto load = [this](int32_t member) {
        server.HandleClientCommands(One<NetworkCommand_C2S_FinishLoading>([&](auto& c) { c.memberId = member; }),
                                    member);
        return Kinds(Take());
    };
    const std::vector<int32_t> allLoaded{NetworkCommand_S2C_AllPlayerFinishLoading::kKind};
    Join(kHost, 0);
    Join(2, 1);
    Join(3, 1);
    StartGame();
    EXPECT_TRUE(load(kHost).empty());
    // Member 3 no longer has to load, but member 2 still does, so this departure must not end the
    // wait.
    server.RemoveMember(3);
    EXPECT_TRUE(Kinds(Take()).empty()) << "member 2 has still to load";
    EXPECT_EQ(load(2), allLoaded);
    game->phase = Game::kStateFailed;
    while (server.GetState() != SceneGameServer::kLobby) server.Tick();

    Join(4, 1);
    StartGame();
    // The host and member 2 loaded in the previous game as well. The empty answers show that those
    // flags were cleared and that member 4 is still awaited.
    EXPECT_TRUE(load(kHost).empty());
    EXPECT_TRUE(load(2).empty());
    // The last member being waited for leaves, so its departure, not a loading report, triggers
    // the announcement.
    server.RemoveMember(4);
    EXPECT_EQ(Kinds(Take()), allLoaded);
    // Everybody still there has loaded, but that was announced already; a later departure must not
    // announce it a second time.
    server.RemoveMember(2);
    EXPECT_TRUE(Kinds(Take()).empty()) << "member 2 had loaded";

    server.RemoveMember(9);
    EXPECT_EQ(Kinds(Take()), (std::vector<int32_t>{NetworkCommand_S2C_SerializeRoom::kKind}));
}

TEST_F(SceneGameServerTest, AFloodingMemberIsCutOffWhileTheOthersAreStillHeard)
{
    StderrCapture warnings;
    Join(kHost, 0);
    Join(2, 1);
    Take();
    auto spam = MakeReference<NetworkCommand_C2S_Message>();
    spam->text = u"spam";
    const int64_t begin = clock->now;
    // Fake time passes only through clock reads here. At one read for each message, 20,000
    // messages would take two seconds, far more than the allowance refills in that time.
    for (int i = 0; i < 20000; ++i) server.HandleClientCommands({spam}, 2);
    const double seconds = static_cast<double>(clock->now - begin) / 1e6;
    auto hello = MakeReference<NetworkCommand_C2S_Message>();
    hello->text = u"hello";
    server.HandleClientCommands({hello}, kHost);
    const auto out = Take();
    // Each message heard makes a chat line and a snapshot.
    const double heard = Settings::kMemberMessageBurst + Settings::kMemberMessagesPerSecond * seconds;
    // Two commands for each message heard, plus two for the host's own line.
    EXPECT_LE(static_cast<double>(out.size()), 2 * heard + 2);
    // Guards the test itself: with larger settings nearly all of the 20,000 messages could be
    // allowed, and the bound above would prove nothing.
    EXPECT_LT(heard, 2000);
    // The final command is the snapshot, so the chat line stands one before it. Finding the host's
    // text there shows that the guest's flood used up the guest's allowance and not the host's.
    const auto* last = NetworkCommandCast<NetworkCommand_S2C_Message>(out[out.size() - 2].get());
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->text, u"hello");

    StartGame();
    Game::CommandList many;
    for (int i = 0; i < 5000; ++i) many.push_back(MakeReference<Game::Command_C2S_EndConversation>());
    Play(kHost, many);
    server.Tick();
    // One message of 5000 commands is cut to the number that may wait for a tick, so the game
    // receives exactly that many in a single update.
    EXPECT_EQ(game->receivedCount, Settings::kMaxWaitingGameCommands);
    EXPECT_TRUE(warnings.Told("sends more than any game does")) << warnings.Said();
}

TEST(SceneGameServerThread, TicksSixtyTimesASecondAndJoinsOnStop)
{
    // Real clock and no builder: without members the room stays in the lobby, where each tick is
    // visible as one waiting message.
    SceneGameServer server(nullptr);
    server.Setup(kStageId, kHost);
    const auto begin = std::chrono::steady_clock::now();
    ASSERT_TRUE(server.Start());
    // A second start while the thread runs is refused and must leave the first one working.
    EXPECT_FALSE(server.Start());
    size_t ticks = 0;
    while (ticks < 31) {
        NetworkCommandList out;
        server.TakeOutgoing(out);
        ticks += out.size();  // one waiting message per lobby tick
        // Much shorter than a tick, so the messages are noticed soon after they are queued without
        // keeping a processor busy.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    const auto elapsed = std::chrono::steady_clock::now() - begin;
    // Stop returns after the thread has ended, so the state read next can no longer change.
    server.Stop();
    EXPECT_FALSE(server.IsRunning());
    // 31 ticks span 30 intervals of 16.666 ms; the upper bound only guards against no pacing at all
    // being mistaken for slow machines.
    EXPECT_GE(elapsed, std::chrono::microseconds(30 * SceneGameServer::kTickMicroseconds));
    EXPECT_LT(elapsed, std::chrono::seconds(5));
}

TEST(SceneGameServerThread, DestroyingARunningServerStopsAndJoinsItsThread)
{
    auto server = std::make_unique<SceneGameServer>(nullptr);
    server->Setup(kStageId, kHost);
    ASSERT_TRUE(server->Start());
    // Called from the test's thread while the server's own thread is ticking, so the room is in
    // use from both sides when it is destroyed.
    server->AddMember(kHost);
    // Long enough for the first tick and about two more at 16.666 ms each, so the thread is in the
    // middle of its work.
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
    // There is no expectation to check: the test passes if this returns and the process lives on.
    // A std::thread destroyed while still joinable would terminate the program.
    server.reset();
}

}  // namespace
}  // namespace KwM::Scenes
