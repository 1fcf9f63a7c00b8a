// What one peer of a hosted room hears when the other goes, wherever their game stands: the flags
// and notices its session keeps, and the game it plays next.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "StderrCapture.h"
#include "model/client/World.h"
#include "model/testing/NoticeKit.h"
#include "session/testing/HostedRoom.h"

namespace KwM::Scenes {
namespace {

using Testing::HostedRoom;

enum class Who { kHost, kGuest };
enum class Way { kLeaves, kDisconnects, kLosesItsLink };

// One side goes from the hosted room: it leaves (a game has no way out but its end, so a player
// who goes during one ends the game's process), disconnects, or loses its link.
void DepartFrom(HostedRoom& room, Who who, Way way)
{
    SceneGameClient& going = who == Who::kHost ? room.Host() : room.Guest();
    switch (way) {
    case Way::kLeaves:
        if (going.GetState() == kClientInRoom) {
            going.LeaveRoom();
        } else {
            going.Close();
        }
        break;
    case Way::kDisconnects: going.DisconnectAndWait(); break;
    case Way::kLosesItsLink: room.Room().Cut(who == Who::kHost ? room.HostId() : room.GuestId()); break;
    }
}
// Where the pair's game stands when one goes. kBackInTheRoom: the game has ended, the peer that
// goes is back in the room and the other still shows the result, or its room is still fading in.
// kEntering: the guest has just asked to join again and has no snapshot of the room yet.
enum class Moment { kEntering, kInTheRoom, kLoading, kPlaying, kEnded, kBackInTheRoom };

struct Departure {
    Who who;
    Way way;
    Moment moment;
};

std::string NameOf(const Departure& departure)
{
    static const char* const ways[] = {"Leaves", "Disconnects", "LosesItsLink"};
    static const char* const moments[] = {"Entering", "InTheRoom",   "Loading",
                                          "Playing",  "AfterTheEnd", "BackInTheRoom"};
    return std::string(departure.who == Who::kHost ? "Host" : "Guest") + ways[static_cast<int>(departure.way)] +
           moments[static_cast<int>(departure.moment)];
}

bool Ended(const SceneGameClient& session)
{
    const Game::World* world = session.GetWorld();
    return world != nullptr && (world->phase == Game::kStateCleared || world->phase == Game::kStateFailed);
}

class RoomDepartureTest : public ::testing::TestWithParam<Departure> {
protected:
    SceneGameClient& Going() { return GetParam().who == Who::kHost ? room.Host() : room.Guest(); }
    SceneGameClient& Staying() { return GetParam().who == Who::kHost ? room.Guest() : room.Host(); }
    // Whether the game the staying peer plays is cut short by the departure.
    bool CutsTheGameShort() const
    {
        return GetParam().moment == Moment::kLoading || GetParam().moment == Moment::kPlaying;
    }

    bool FramesUntil(int limit, const std::function<bool()>& done)
    {
        for (int frame = 0; frame < limit && !done(); ++frame) room.Frame();
        return done();
    }

    void Reach(Moment moment)
    {
        if (moment == Moment::kInTheRoom) return;
        if (moment == Moment::kEntering) {
            room.Guest().LeaveRoom();
            ASSERT_TRUE(FramesUntil(10, [&] { return room.Guest().GetState() == kClientConnected; }));
            ASSERT_TRUE(room.Guest().JoinRoom(u"room"));
            return;
        }
        room.StartGame();
        if (moment == Moment::kLoading) {
            ASSERT_TRUE(
                FramesUntil(600, [&] { return Staying().GetWorld() != nullptr && Going().GetWorld() != nullptr; }));
            return;
        }
        ASSERT_TRUE(FramesUntil(600, [&] {
            return room.Host().GetServer()->GetState() == SceneGameServer::kRunning &&
                   room.Guest().AppliedServerBatches() > 0;
        }));
        if (moment == Moment::kPlaying) return;
        ASSERT_TRUE(room.LoseGame());
        ASSERT_TRUE(FramesUntil(60, [&] { return Ended(room.Host()) && Ended(room.Guest()); }));
        if (moment == Moment::kBackInTheRoom) Going().ReturnToRoom();
    }

    void Depart() { DepartFrom(room, GetParam().who, GetParam().way); }

    HostedRoom room{KW_DEMO_DATA_DIR};
};

// The staying peer is told at once what the departure means for it, and the peer that went without
// leaving finds itself lost.
TEST_P(RoomDepartureTest, TheStayingPeerHearsItInEveryStateAndTheNextGameStartsClean)
{
    ASSERT_TRUE(room.IsOpen());
    const Departure departure = GetParam();
    const int32_t guestId = room.GuestId();
    ASSERT_NO_FATAL_FAILURE(Reach(departure.moment));
    Depart();
    room.Frames(3);

    SceneGameClient& staying = Staying();
    if (departure.way != Way::kLeaves) {
        EXPECT_EQ(Going().GetState(), kClientDisconnected);
        EXPECT_TRUE(Going().IsGameLost()) << "the battle ends in the lost-connection scene";
    }
    EXPECT_EQ(staying.IsGameLost(), CutsTheGameShort());
    if (departure.who == Who::kHost) {
        EXPECT_TRUE(staying.IsHostLeft());
        EXPECT_FALSE(staying.IsMemberLost());
    } else {
        EXPECT_FALSE(staying.IsHostLeft());
        EXPECT_EQ(staying.IsMemberLost(), CutsTheGameShort());
    }
    if (CutsTheGameShort()) return;
    if (departure.moment == Moment::kEntering) {
        // No snapshot will come: the lounge gives the entry up at once, and says so itself.
        EXPECT_EQ(staying.GetState(), kClientEntering);
        EXPECT_EQ(staying.TakeNotice(NoticeScreen::kLounge), std::nullopt);
        return;
    }

    // A game that had ended goes back to the room all the same.
    ASSERT_TRUE(FramesUntil(300, [&] { return staying.GetState() == kClientInRoom; }));
    EXPECT_FALSE(staying.IsGameLost());
    if (departure.who == Who::kHost) {
        // The room leaves for the lounge, which tells the player why, once.
        bool left = false;
        Game::Testing::Fill(staying.GetRoomModel()->hostLeft, [&left] { left = true; });
        staying.GetRoomModel()->Update();
        EXPECT_TRUE(left);
        EXPECT_EQ(staying.TakeNotice(NoticeScreen::kLounge), RoomNotice::kHostLeft);
        EXPECT_EQ(staying.TakeNotice(NoticeScreen::kLounge), std::nullopt);
        return;
    }
    // The room shows the host alone, and the host's next game is played to the end of its waves
    // without a word of a lost member.
    ASSERT_TRUE(FramesUntil(10, [&] { return staying.GetRoom().members.size() == 1; }));
    EXPECT_NE(staying.GetRoom().members.front().memberId, guestId);
    EXPECT_FALSE(staying.IsMemberLost());
    room.StartGame();
    ASSERT_TRUE(FramesUntil(600, [&] {
        return room.Host().GetServer()->GetState() == SceneGameServer::kRunning &&
               room.Host().AppliedServerBatches() > 0;
    }));
    room.Frames(240);
    EXPECT_EQ(room.Host().GetServer()->GetState(), SceneGameServer::kRunning);
    EXPECT_FALSE(staying.IsMemberLost());
    EXPECT_FALSE(staying.IsGameLost());
}

std::vector<Departure> EveryDeparture()
{
    std::vector<Departure> departures;
    for (const Who who : {Who::kHost, Who::kGuest}) {
        for (const Way way : {Way::kLeaves, Way::kDisconnects, Way::kLosesItsLink}) {
            for (const Moment moment : {Moment::kEntering, Moment::kInTheRoom, Moment::kLoading, Moment::kPlaying,
                                        Moment::kEnded, Moment::kBackInTheRoom}) {
                // A guest that goes while it enters is, to the host, one that leaves the room.
                if (who == Who::kHost || moment != Moment::kEntering) departures.push_back({who, way, moment});
            }
        }
    }
    return departures;
}

INSTANTIATE_TEST_SUITE_P(Table, RoomDepartureTest, ::testing::ValuesIn(EveryDeparture()),
                         [](const ::testing::TestParamInfo<Departure>& info) { return NameOf(info.param); });

// A start given up because one side's stage does not load, and a departure on its heels: the
// failing side's own notice and the other's (the start given up) wait in the order they came with
// the host's departure, and each is left for the screen that shows it. A room's notice goes with
// the room: the lounge the room leaves for when the host has gone tells that, and a stage that did
// not load if the room had no time to.
enum class GiveUpMoment {
    kAsItFails,        // the departure in the frame the failing side gives the start up
    kBeforeTheReturn,  // the other side busy in its game until it has heard both
    kBackInTheRoom,    // both back in the room, nothing shown yet
};

struct GivenUpDeparture {
    Who failing;
    Who who;
    Way way;
    GiveUpMoment moment;
};

std::string NameOf(const GivenUpDeparture& row)
{
    static const char* const ways[] = {"Leaves", "Disconnects", "LosesItsLink"};
    static const char* const moments[] = {"AsItFails", "BeforeTheReturn", "BackInTheRoom"};
    return std::string(row.failing == Who::kHost ? "HostFails" : "GuestFails") +
           (row.who == Who::kHost ? "Host" : "Guest") + ways[static_cast<int>(row.way)] +
           moments[static_cast<int>(row.moment)];
}

class GivenUpStartDepartureTest : public ::testing::TestWithParam<GivenUpDeparture> {
protected:
    bool IsHost(Who who) const { return who == Who::kHost; }
    SceneGameClient& Peer(Who who) { return IsHost(who) ? room.Host() : room.Guest(); }
    Who Other(Who who) const { return IsHost(who) ? Who::kGuest : Who::kHost; }
    bool FramesUntil(int limit, const std::function<bool()>& done)
    {
        for (int frame = 0; frame < limit && !done(); ++frame) room.Frame();
        return done();
    }
    void Depart() { DepartFrom(room, GetParam().who, GetParam().way); }
    // Every notice waiting for the screen, in order.
    static std::vector<RoomNotice> Drain(SceneGameClient& session, NoticeScreen screen)
    {
        std::vector<RoomNotice> notices;
        while (const auto notice = session.TakeNotice(screen)) notices.push_back(*notice);
        return notices;
    }

    HostedRoom room{KW_DEMO_DATA_DIR};
};

TEST_P(GivenUpStartDepartureTest, EachNoticeWaitsForItsScreen)
{
    ASSERT_TRUE(room.IsOpen());
    const GivenUpDeparture row = GetParam();
    SceneGameClient& failing = Peer(row.failing);
    SceneGameClient& staying = Peer(Other(row.who));
    const bool stayingFailed = row.failing != row.who;
    room.DamageStageFiles(IsHost(row.failing), true);
    StderrCapture warnings;
    room.StartGame();
    ASSERT_TRUE(FramesUntil(120, [&] { return !failing.GetStartError().empty(); }));
    if (row.moment == GiveUpMoment::kBeforeTheReturn) {
        room.Stall(!IsHost(row.failing), 30);
        room.Frames(5);
    } else if (row.moment == GiveUpMoment::kBackInTheRoom) {
        ASSERT_TRUE(FramesUntil(300, [&] {
            return room.Host().GetState() == kClientInRoom && room.Guest().GetState() == kClientInRoom &&
                   room.Host().GetServer()->GetState() == SceneGameServer::kLobby;
        }));
    }
    Depart();
    // Past the other side's busy frames, until the staying side is back in its room; whether its
    // game was ever taken for lost on the way (the battle would have left for the lost-connection
    // scene then).
    bool everLost = false;
    for (int frame = 0; frame < 300; ++frame) {
        room.Frame();
        everLost = everLost || staying.IsGameLost();
        if (frame >= 40 && (staying.GetState() == kClientInRoom || everLost)) break;
    }
    if (IsHost(row.failing) && IsHost(row.who) && row.moment == GiveUpMoment::kAsItFails) {
        // The host went before its word that it gave the start up: to the guest the game it had
        // started is cut short, and ends in the lost-connection scene.
        EXPECT_TRUE(everLost);
        EXPECT_TRUE(warnings.Told("does not load"));
        return;
    }
    EXPECT_TRUE(warnings.Told("does not load"));
    EXPECT_FALSE(everLost) << "a game given up is no game cut short";
    ASSERT_EQ(staying.GetState(), kClientInRoom);

    // The room first hears whether the host left, and leaves at once if so; else it shows its own.
    bool left = false;
    Game::Testing::Fill(staying.GetRoomModel()->hostLeft, [&left] { left = true; });
    staying.GetRoomModel()->Update();
    EXPECT_EQ(left, IsHost(row.who));
    std::vector<RoomNotice> roomShows;
    if (left) {
        staying.LeaveRoom();
    } else {
        roomShows = Drain(staying, NoticeScreen::kRoom);
    }
    const std::vector<RoomNotice> loungeShows = Drain(staying, NoticeScreen::kLounge);
    using enum RoomNotice;
    if (IsHost(row.who)) {
        const std::vector<RoomNotice> told =
            stayingFailed ? std::vector{kStageNotLoaded, kHostLeft} : std::vector{kHostLeft};
        EXPECT_EQ(loungeShows, told);
    } else {
        EXPECT_EQ(roomShows, std::vector{stayingFailed ? kStageNotLoaded : kGameGivenUp});
        EXPECT_EQ(loungeShows, std::vector<RoomNotice>{});
    }
}

std::vector<GivenUpDeparture> EveryGivenUpDeparture()
{
    std::vector<GivenUpDeparture> rows;
    for (const Who failing : {Who::kHost, Who::kGuest}) {
        for (const Who who : {Who::kHost, Who::kGuest}) {
            for (const Way way : {Way::kLeaves, Way::kDisconnects, Way::kLosesItsLink}) {
                for (const GiveUpMoment moment :
                     {GiveUpMoment::kAsItFails, GiveUpMoment::kBeforeTheReturn, GiveUpMoment::kBackInTheRoom}) {
                    rows.push_back({failing, who, way, moment});
                }
            }
        }
    }
    return rows;
}

INSTANTIATE_TEST_SUITE_P(StageFailure, GivenUpStartDepartureTest, ::testing::ValuesIn(EveryGivenUpDeparture()),
                         [](const ::testing::TestParamInfo<GivenUpDeparture>& info) { return NameOf(info.param); });

// A seeded walk around a game's end: one side leaves, disconnects, loses its link or stalls at a
// random moment from a second before the end to after both are back in the room, while the
// other side may itself be busy as it comes back. The side that stays is told what the screens
// show (a game cut short ends as lost, a host gone is told in the lounge), and the room it is left
// in plays its next game clean.
class RoomDepartureWalk : public ::testing::TestWithParam<uint32_t> {
protected:
    bool FramesUntil(int limit, const std::function<bool()>& done)
    {
        for (int frame = 0; frame < limit && !done(); ++frame) room.Frame();
        return done();
    }
    bool NextGameRuns(SceneGameClient& player)
    {
        return FramesUntil(900, [&] {
            return room.Host().GetServer() != nullptr &&
                   room.Host().GetServer()->GetState() == SceneGameServer::kRunning &&
                   player.AppliedServerBatches() > 0;
        });
    }

    HostedRoom room{KW_DEMO_DATA_DIR};
};

TEST_P(RoomDepartureWalk, TheStayingSideIsToldAndPlaysOnClean)
{
    ASSERT_TRUE(room.IsOpen());
    std::mt19937 random(GetParam());
    const auto draw = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    const bool hostGoes = draw(0, 1) == 1;
    const auto way = static_cast<Way>(draw(0, 2));
    const bool stalls = draw(0, 3) == 3;  // instead of going
    // Frames from the game's end to the event, up to both peers' return to the room and a little
    // beyond (the room starts the next game 30 frames after); none within a few frames of the end,
    // when which side of it each peer heard the event on is a matter of one batch.
    int offset = draw(-60, 140);
    if (offset > -10 && offset < 10) offset += 20;
    // The staying side busy as it comes back, from before the event on.
    const int stayingStall = draw(0, 1) == 1 ? draw(30, 240) : 0;
    SceneGameClient& going = hostGoes ? room.Host() : room.Guest();
    SceneGameClient& staying = hostGoes ? room.Guest() : room.Host();
    const int32_t goingId = hostGoes ? room.HostId() : room.GuestId();
    SCOPED_TRACE(std::string(hostGoes ? "the host" : "the guest") + " way " + std::to_string(static_cast<int>(way)) +
                 (stalls ? " stalling" : "") + " at " + std::to_string(offset) + ", the other busy for " +
                 std::to_string(stayingStall));

    room.StartGame();
    ASSERT_TRUE(NextGameRuns(room.Guest()));
    room.Frames(draw(0, 120));
    const auto event = [&] {
        if (stayingStall > 0) room.Stall(!hostGoes, stayingStall);
        if (stalls) {
            room.Stall(hostGoes, draw(30, 240));
        } else if (way == Way::kLeaves && going.GetState() == kClientInRoom) {
            going.LeaveRoom();
        } else if (way == Way::kLeaves) {
            going.Close();
        } else if (way == Way::kDisconnects) {
            going.DisconnectAndWait();
        } else {
            room.Room().Cut(goingId);
        }
    };
    if (offset < 0) {
        room.Frames(60 + offset);
        event();
        room.Frames(-offset);
        room.LoseGame();
    } else {
        ASSERT_TRUE(room.LoseGame());
        room.Frames(offset);
        event();
    }
    // Until the staying side has heard.
    room.Frames(stayingStall + 10);
    const bool departed = !stalls;
    if (departed && offset < 0) {
        EXPECT_TRUE(staying.IsGameLost()) << "the game cut short ends as lost";
        return;
    }
    if (!departed) {
        // Nobody went: the pair plays its next game together.
        ASSERT_TRUE(FramesUntil(1200, [&] { return room.Witness().Builds() >= 2; }));
        ASSERT_TRUE(NextGameRuns(room.Guest()));
        for (const SceneGameClient* peer : {&staying, &going}) {
            EXPECT_FALSE(peer->IsHostLeft());
            EXPECT_FALSE(peer->IsGameLost());
        }
        EXPECT_EQ(room.Trouble(), "");
        return;
    }
    // The one left is back in the room by the end of the result.
    ASSERT_TRUE(FramesUntil(600, [&] { return staying.GetState() == kClientInRoom; }));
    EXPECT_FALSE(staying.IsGameLost());
    EXPECT_FALSE(staying.IsMemberLost());
    if (hostGoes) {
        EXPECT_TRUE(staying.IsHostLeft());
        EXPECT_EQ(staying.TakeNotice(NoticeScreen::kLounge), RoomNotice::kHostLeft) << "the lounge tells the guest why";
        return;
    }
    ASSERT_TRUE(FramesUntil(10, [&] { return staying.GetRoom().members.size() == 1; }));
    room.StartGame();
    ASSERT_TRUE(NextGameRuns(staying));
    room.Frames(240);
    EXPECT_FALSE(staying.IsGameLost()) << "the host's next game plays on";
}

INSTANTIATE_TEST_SUITE_P(Seeds, RoomDepartureWalk, ::testing::Range(uint32_t{1}, uint32_t{33}),
                         [](const ::testing::TestParamInfo<uint32_t>& info) {
                             return "Seed" + std::to_string(info.param);
                         });

}  // namespace
}  // namespace KwM::Scenes
