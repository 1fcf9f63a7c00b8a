#include "roomserver/LinkPlaces.h"

#include "cloud/platform/TickClock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace RoomServer::Testing {

namespace {

using Standing = LinkPlaces::Standing;

// A link that only notes that it was given up.
class StandInLink : public ClientLink {
public:
    Transport transport() const override { return Transport::Tcp; }
    void send(const uint8_t*, size_t) override {}
    void service() override {}
    bool closed() const override { return givenUp; }
    bool busy() const override { return false; }
    uint32_t silence() const override { return 0; }
    void giveUp() override { givenUp = true; }

    bool givenUp = false;
};

using StandIns = std::vector<std::unique_ptr<StandInLink>>;

// Seats `count` new links, each settled where it is to stand.
StandIns seated(LinkPlaces& places, size_t count, Standing standing)
{
    StandIns links;
    for (size_t i = 0; i < count; ++i) {
        links.push_back(std::make_unique<StandInLink>());
        EXPECT_TRUE(places.seat(*links.back()));
        places.settle(*links.back(), standing);
    }
    return links;
}

size_t givenUp(const StandIns& links)
{
    return static_cast<size_t>(
        std::count_if(links.begin(), links.end(), [](const auto& link) { return link->givenUp; }));
}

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
    StandInLink refused;
    EXPECT_FALSE(full.seat(refused));
    EXPECT_EQ(givenUp(players), 0u);
    // One leaves: its place is the newcomer's.
    full.leave(*players.back());
    EXPECT_TRUE(full.seat(refused));
    full.settle(refused, Standing::Playing);
    // One leaves its room for the lobby: it gives way to the next newcomer, nobody else.
    full.settle(*players[0], Standing::InLobby);
    StandInLink next;
    EXPECT_TRUE(full.seat(next));
    EXPECT_TRUE(players[0]->givenUp);
    EXPECT_EQ(givenUp(players), 1u);
    EXPECT_FALSE(refused.givenUp);
}

// When every place is taken, the link that has overstayed its standing's patience the most gives
// way (a second for a silent link, two for one logging in or logged in and going nowhere, twenty for
// a room no guest ever joined); the lobby's players only when nobody else is left, the newest that
// settled there first; a player in a room with a game never.
TEST(LinkPlaces, WhenFullTheLinkMostOverItsStandingsPatienceGivesWayAndTheLobbyItsNewestSettled)
{
    struct Waited {
        Standing standing;
        uint32_t ms;  // how long it has stood there; the longest first
    };
    struct Case {
        const char* name;
        std::vector<Waited> links;
        size_t givesWay;
    };
    const std::vector<Case> cases = {
        {"a silent link before one logging in as long", {{Standing::Talking, 1500}, {Standing::LoggingIn, 1500}}, 1},
        {"one logging in long before a silent newcomer", {{Standing::Talking, 1500}, {Standing::LoggingIn, 500}}, 0},
        {"a crowd's old room before a login under way",
         {{Standing::WaitingInRoom, 8000}, {Standing::LoggedIn, 300}},
         0},
        {"a crowd's logins before a waiting host", {{Standing::WaitingInRoom, 8000}, {Standing::LoggedIn, 900}}, 1},
        {"a host waiting past its patience", {{Standing::WaitingInRoom, 30000}, {Standing::LoggedIn, 1900}}, 0},
        {"anyone on the way before a lobby player", {{Standing::InLobby, 60000}, {Standing::LoggingIn, 1}}, 1},
        {"the lobby's newest settled player",
         {{Standing::InLobby, 60000}, {Standing::InLobby, 3000}, {Standing::InLobby, 100}},
         1},
        {"the lobby's oldest when all came lately", {{Standing::InLobby, 1000}, {Standing::InLobby, 100}}, 0},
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
        EXPECT_TRUE(places.seat(newcomer)) << c.name;
        for (size_t i = 0; i < links.size(); ++i) EXPECT_EQ(links[i]->givenUp, i == c.givesWay) << c.name << " " << i;
        EXPECT_EQ(givenUp(playing), 0u) << c.name;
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
    clock.advance(LinkPlaces::kSettling);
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
