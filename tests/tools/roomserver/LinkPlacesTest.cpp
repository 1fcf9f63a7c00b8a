#include "roomserver/LinkPlaces.h"

#include "cloud/platform/TickClock.h"
#include "tools/roomserver/LoopbackLinks.h"
#include "tools/roomserver/StandInLink.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace RoomServer::Testing {

namespace {

using Standing = LinkPlaces::Standing;

// StandIns that never log in hold at most half of the places: beyond that each newcomer takes the
// place of the one that came first, and the players who logged in keep theirs.
TEST(LinkPlaces, LinksThatHaveNotLoggedInHoldAtMostHalfThePlacesTheOldestGivingWay)
{
    LinkPlaces places;
    const StandIns players = seated(places, 100, Standing::LoggedIn);
    const StandIns crowd = seated(places, LinkPlaces::kMaxLoggingIn + 10, Standing::LoggingIn);
    EXPECT_EQ(places.linksLoggingIn(), LinkPlaces::kMaxLoggingIn);
    EXPECT_EQ(places.links(), LinkPlaces::kMaxLoggingIn + players.size());
    EXPECT_EQ(givenUp(players), 0u);
    for (size_t i = 0; i < crowd.size(); ++i) EXPECT_EQ(crowd[i]->givenUp, i < 10) << i;
}

// A player in a room with a game never gives up its place, and when such players hold every
// place, a newcomer is turned away; one who leaves its room stands as any other does.
TEST(LinkPlaces, PlayersInARoomWithAGameNeverGiveWay)
{
    Cloud::Platform::ManualTickClock clock;
    LinkPlaces full(clock);
    const StandIns players = seated(full, LinkPlaces::kMaxLinks, Standing::Playing);
    StandInLink turnedAway;
    EXPECT_FALSE(full.seat(turnedAway));
    EXPECT_EQ(turnedAway.ended(), LinkEnd::ServiceFull);
    EXPECT_EQ(givenUp(players), 0u);
    // One leaves: its place is the next newcomer's.
    full.leave(*players.back());
    StandInLink refused;
    EXPECT_TRUE(full.seat(refused));
    full.settle(refused, Standing::Playing);
    // One leaves its room for the lobby: once it has asked for nothing there for longer than its
    // patience, it gives way to the next newcomer, nobody else.
    full.settle(*players[0], Standing::InLobby);
    clock.advance(LinkPlaces::kLobbyPatience + 1);
    StandInLink next;
    EXPECT_TRUE(full.seat(next));
    EXPECT_TRUE(players[0]->givenUp);
    EXPECT_EQ(players[0]->ended(), LinkEnd::GaveWay);
    EXPECT_EQ(givenUp(players), 1u);
    EXPECT_FALSE(refused.givenUp);
}

// When every place is taken, a link that has overstayed its standing's patience gives way (a second
// for a silent link, two for one logging in or logged in and going nowhere, twenty for a room no guest
// ever joined, minutes for a lobby player that asked for nothing), the one most over it in its share
// of it; one within its patience never does, and when none is over it the newcomer is turned away; a
// player in a room with a game never gives way.
TEST(LinkPlaces, WhenFullOnlyALinkOverItsPatienceGivesWayTheMostOverFirst)
{
    constexpr size_t kRefused = SIZE_MAX;
    struct Waited {
        Standing standing;
        uint32_t ms;  // how long it has stood there; the longest first
    };
    struct Case {
        const char* name;
        std::vector<Waited> links;
        size_t givesWay;
    };
    const uint32_t lobby = LinkPlaces::kLobbyPatience;
    const std::vector<Case> cases = {
        {"a silent link past its second before a login within its two",
         {{Standing::Talking, 1500}, {Standing::LoggingIn, 1500}},
         1},
        {"a login past its two before a silent link within its second",
         {{Standing::Talking, 2500}, {Standing::LoggingIn, 500}},
         0},
        {"nobody over its patience: a login under way and a host 16 ms into its wait",
         {{Standing::LoggedIn, 1900}, {Standing::WaitingInRoom, 16}},
         kRefused},
        {"a host within its patience keeps its room however long it waited",
         {{Standing::WaitingInRoom, 19000}, {Standing::Talking, 100}},
         kRefused},
        {"a host past its patience before a login within its own",
         {{Standing::WaitingInRoom, 30000}, {Standing::LoggedIn, 1900}},
         0},
        {"of two past their patience, the one most over it in its share",
         {{Standing::WaitingInRoom, 30000}, {Standing::LoggedIn, 4100}},
         1},
        {"lobby players within their patience keep their places",
         {{Standing::InLobby, lobby - 1000}, {Standing::LoggedIn, 500}, {Standing::InLobby, 100}},
         kRefused},
        {"a lobby player that asked for nothing past its patience, the longest idle first",
         {{Standing::InLobby, lobby + 5000}, {Standing::InLobby, lobby + 1000}, {Standing::LoggingIn, 1}},
         0},
    };
    for (const Case& c : cases) {
        Cloud::Platform::ManualTickClock clock;
        LinkPlaces places(clock);
        StandIns links;
        const uint32_t end = c.links.front().ms;
        for (const Waited& waited : c.links) {
            clock.set(end - waited.ms);
            links.push_back(std::make_unique<StandInLink>());
            ASSERT_TRUE(places.seat(*links.back()));
            places.settle(*links.back(), waited.standing);
        }
        clock.set(end);
        const StandIns playing = seated(places, LinkPlaces::kMaxLinks - places.links(), Standing::Playing);
        StandInLink newcomer;
        newcomer.setPeer({loopback(0, 0, 9), 4000});
        EXPECT_EQ(places.seat(newcomer), c.givesWay != kRefused) << c.name;
        EXPECT_EQ(newcomer.ended(), c.givesWay == kRefused ? std::optional(LinkEnd::ServiceFull) : std::nullopt)
            << c.name;
        for (size_t i = 0; i < links.size(); ++i) {
            EXPECT_EQ(links[i]->givenUp, i == c.givesWay) << c.name << " " << i;
            if (i == c.givesWay) {
                EXPECT_EQ(links[i]->ended(), LinkEnd::GaveWay) << c.name;
                ASSERT_TRUE(links[i]->successor()) << c.name;
                EXPECT_EQ(links[i]->successor()->address, loopback(0, 0, 9)) << c.name;
            }
        }
        EXPECT_EQ(givenUp(playing), 0u) << c.name;
    }
}

// A lobby player's patience counts from its last request: one that asks for something now and then
// keeps its place, one that has asked for nothing since it joined gives way once it is over it.
TEST(LinkPlaces, ALobbyPlayersPatienceCountsFromItsLastRequest)
{
    for (const bool asks : {false, true}) {
        Cloud::Platform::ManualTickClock clock;
        LinkPlaces places(clock);
        StandInLink player;
        ASSERT_TRUE(places.seat(player));
        places.settle(player, Standing::InLobby);
        const StandIns playing = seated(places, LinkPlaces::kMaxLinks - 1, Standing::Playing);
        clock.advance(LinkPlaces::kLobbyPatience - 1000);
        if (asks) places.settle(player, Standing::InLobby);
        clock.advance(2000);
        StandInLink newcomer;
        EXPECT_EQ(places.seat(newcomer), !asks) << asks;
        EXPECT_EQ(player.givenUp, !asks) << asks;
    }
}

// One address beyond this machine holds at most its share of the places, each address its own;
// this machine's addresses are not told apart, every local player sharing 127.0.0.1.
TEST(LinkPlaces, AnAddressBeyondThisMachineHoldsAtMostItsShare)
{
    struct Case {
        const char* what;
        uint32_t address;
        bool bounded;
    };
    const Case cases[] = {
        {"another machine", 0x0A010203, true},
        {"127.0.0.1", loopback(0, 0, 1), false},
        {"another loopback address", loopback(0, 3, 7), false},
    };
    for (const Case& c : cases) {
        LinkPlaces places;
        StandIns links;
        for (size_t i = 0; i < LinkPlaces::kMaxPerAddress + 5; ++i) {
            links.push_back(std::make_unique<StandInLink>());
            links.back()->setPeer({c.address, static_cast<uint16_t>(1000 + i)});
            const bool seated = places.seat(*links.back());
            EXPECT_EQ(seated, !c.bounded || i < LinkPlaces::kMaxPerAddress) << c.what << " " << i;
            if (!seated) {
                EXPECT_EQ(links.back()->ended(), LinkEnd::AddressFull) << c.what;
            }
        }
        if (!c.bounded) continue;
        // Another address has its own share, and one that leaves frees a place of its address's.
        StandInLink neighbour;
        neighbour.setPeer({c.address + 1, 1000});
        EXPECT_TRUE(places.seat(neighbour)) << c.what;
        places.leave(*links.front());
        StandInLink again;
        again.setPeer({c.address, 2000});
        EXPECT_TRUE(places.seat(again)) << c.what;
    }
}

// A crowd of one process that holds every place left and logs in again as fast as it is let go,
// each time as a newcomer that takes a place: the players who have browsed the lobby for a while,
// and a host waiting for its guest, keep their places while the crowd churns among its own, and a
// client that logs in amid it gets as far as the lobby.
TEST(LinkPlaces, ACrowdThatLogsInAgainAndAgainChurnsAmongItsOwnLinks)
{
    Cloud::Platform::ManualTickClock clock;
    LinkPlaces places(clock);
    StandIns crowd = seated(places, LinkPlaces::kMaxLinks - 55, Standing::LoggedIn);
    clock.advance(2000);
    const StandIns browsing = seated(places, 50, Standing::InLobby);
    const StandIns waiting = seated(places, 5, Standing::WaitingInRoom);
    StandIns newcomers;
    // 40,000 logins over 30 s, a newcomer logging in among them every second.
    for (int i = 0; i < 40000; ++i) {
        if (i % 4 == 0) clock.advance(3);
        crowd.push_back(std::make_unique<StandInLink>());
        ASSERT_TRUE(places.seat(*crowd.back()));
        places.settle(*crowd.back(), Standing::Talking);
        places.settle(*crowd.back(), Standing::LoggedIn);
        if (i % 1333 == 0) {
            newcomers.push_back(std::make_unique<StandInLink>());
            ASSERT_TRUE(places.seat(*newcomers.back()));
            places.settle(*newcomers.back(), Standing::Talking);
            places.settle(*newcomers.back(), Standing::InLobby);
        }
    }
    EXPECT_EQ(givenUp(browsing), 0u);
    EXPECT_EQ(givenUp(waiting), 0u);
    EXPECT_EQ(givenUp(newcomers), 0u);
    EXPECT_EQ(places.links(), LinkPlaces::kMaxLinks);
}

// Links that never log in and come faster than their deadline lets them go hold their share by
// turns; a slow client whose login is under way keeps its place among them.
TEST(LinkPlaces, ASlowLoginUnderWayOutlastsACrowdThatNeverLogsIn)
{
    Cloud::Platform::ManualTickClock clock;
    LinkPlaces places(clock);
    StandInLink slow;
    ASSERT_TRUE(places.seat(slow));
    places.settle(slow, Standing::Talking);
    const StandIns crowd = seated(places, 5 * LinkPlaces::kMaxLoggingIn, Standing::LoggingIn);
    EXPECT_FALSE(slow.givenUp);
    EXPECT_EQ(places.linksLoggingIn(), LinkPlaces::kMaxLoggingIn);
    EXPECT_EQ(givenUp(crowd), 4 * LinkPlaces::kMaxLoggingIn + 1);
}

}  // namespace

}  // namespace RoomServer::Testing
