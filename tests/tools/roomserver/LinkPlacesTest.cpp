#include "roomserver/LinkPlaces.h"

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

// Once every place is taken, a newcomer takes the place of the link that has waited longest
// outside a room (since it came, logged in or left its room), whether it logged in or not; a
// player in a room never gives up its place, and when players in rooms hold every place, a
// newcomer is turned away.
TEST(LinkPlaces, WhenFullTheLinkLongestOutsideARoomGivesWayAndPlayersInRoomsNever)
{
    LinkPlaces places;
    const StandIns early = seated(places, 10, Standing::LoggedIn);
    StandIns inRooms = seated(places, 10, Standing::InRoom);
    const StandIns crowd = seated(places, LinkPlaces::kMaxLinks - 30, Standing::LoggedIn);
    const StandIns late = seated(places, 10, Standing::LoggingIn);
    ASSERT_EQ(places.links(), LinkPlaces::kMaxLinks);
    // Two players leave their rooms: they are outside a room from now on, the latest to be.
    places.settle(*inRooms[0], Standing::LoggedIn);
    places.settle(*inRooms[1], Standing::LoggedIn);

    const StandIns newcomers = seated(places, 20, Standing::LoggingIn);
    EXPECT_EQ(places.links(), LinkPlaces::kMaxLinks);
    EXPECT_EQ(givenUp(early), early.size());
    EXPECT_EQ(givenUp(crowd), 10u);
    EXPECT_TRUE(crowd[9]->givenUp);
    EXPECT_FALSE(crowd[10]->givenUp);
    EXPECT_EQ(givenUp(inRooms), 0u);
    EXPECT_EQ(givenUp(late), 0u);
    EXPECT_EQ(givenUp(newcomers), 0u);

    // Every place in rooms: nobody gives way, and the newcomer is turned away.
    LinkPlaces full;
    const StandIns players = seated(full, LinkPlaces::kMaxLinks, Standing::InRoom);
    StandInLink refused;
    EXPECT_FALSE(full.seat(refused));
    EXPECT_EQ(givenUp(players), 0u);
    // One leaves: its place is the newcomer's.
    full.leave(*players.back());
    EXPECT_TRUE(full.seat(refused));
}

}  // namespace

}  // namespace RoomServer::Testing
