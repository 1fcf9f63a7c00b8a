/*
 * Pins down how the lounge classifies and arranges listed rooms, using hand-built records and no
 * session. Classification looks at the version, then the player count, then the open flag.
 * Arranging removes rooms of other games, writes the state into each remaining record and orders
 * the records by it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "online/LoungeRoomList.h"

namespace KwM::Scenes {
namespace {

Network::RoomInfo MakeRoom(std::u16string name, std::u16string app, std::u16string version, bool open, int32_t players)
{
    Network::RoomInfo room;
    room.name = std::move(name);
    room.applicationKey = std::move(app);
    room.versionKey = std::move(version);
    room.open = open;
    room.playerCount = players;
    return room;
}

TEST(LoungeRoomListTest, ClassifiesByVersionThenPlayersThenOpenFlag)
{
    struct Case {
        std::u16string version;
        bool open;
        int32_t players;
        LoungeRoomState state;
    };
    // The overlapping cases fix the order of the checks: a closed room with two players is full,
    // not closed, and version 5014 with two players is another version, not full. The version must
    // match as a whole, so 50150 is refused although it begins with 5015.
    const Case cases[] = {
        {u"5015", true, 0, kLoungeRoomJoinable},     {u"5015", true, 1, kLoungeRoomJoinable},
        {u"5015", true, 2, kLoungeRoomFull},         {u"5015", false, 2, kLoungeRoomFull},
        {u"5015", false, 1, kLoungeRoomClosed},      {u"5015", false, 0, kLoungeRoomClosed},
        {u"5014", true, 0, kLoungeRoomOtherVersion}, {u"5014", false, 2, kLoungeRoomOtherVersion},
        {u"", true, 1, kLoungeRoomOtherVersion},     {u"50150", true, 1, kLoungeRoomOtherVersion},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ClassifyLoungeRoom(MakeRoom(u"r", u"KELVO_PC", c.version, c.open, c.players)), c.state)
            << std::string(c.version.begin(), c.version.end()) << " open " << c.open << " players " << c.players;
    }
}

TEST(LoungeRoomListTest, KeepsOnlyThisGamesRoomsOrderedByState)
{
    // Nine rooms go in and six stay. The rooms keyed OTHER, the empty key and kelvo_pc are
    // dropped, so the key is compared with regard to case.
    std::vector<Network::RoomInfo> rooms = {
        MakeRoom(u"old", u"KELVO_PC", u"5014", true, 0),   MakeRoom(u"other game", u"OTHER", u"5015", true, 0),
        MakeRoom(u"playing", u"KELVO_PC", u"5015", false, 1), MakeRoom(u"full", u"KELVO_PC", u"5015", false, 2),
        MakeRoom(u"unreadable", u"", u"", false, 0),       MakeRoom(u"lower", u"kelvo_pc", u"5015", true, 0),
        MakeRoom(u"open a", u"KELVO_PC", u"5015", true, 1), MakeRoom(u"open b", u"KELVO_PC", u"5015", true, 0),
        MakeRoom(u"old full", u"KELVO_PC", u"4000", true, 2),
    };
    ArrangeLoungeRooms(rooms);

    // Looked up by name because the order of rooms within one state is left open. The numbers are
    // the state values in list order: joinable 0, full 1, closed 2, other version 3.
    const std::map<std::u16string, int32_t> expected = {
        {u"open a", 0}, {u"open b", 0}, {u"full", 1}, {u"playing", 2}, {u"old", 3}, {u"old full", 3},
    };
    ASSERT_EQ(rooms.size(), expected.size());
    for (const Network::RoomInfo& room : rooms) {
        ASSERT_TRUE(expected.contains(room.name)) << std::string(room.name.begin(), room.name.end());
        EXPECT_EQ(room.loungeState, expected.at(room.name));
    }
    // Neighbours of equal state pass, since the comparison is strict.
    EXPECT_TRUE(std::is_sorted(rooms.begin(), rooms.end(),
                               [](const auto& a, const auto& b) { return a.loungeState < b.loungeState; }));
}

TEST(LoungeRoomListTest, AnEmptyListOrAListOfOtherGamesEndsEmpty)
{
    std::vector<Network::RoomInfo> rooms;
    ArrangeLoungeRooms(rooms);
    EXPECT_TRUE(rooms.empty());
    rooms = {MakeRoom(u"a", u"OTHER", u"5015", true, 0), MakeRoom(u"b", u"", u"", false, 0)};
    ArrangeLoungeRooms(rooms);
    EXPECT_TRUE(rooms.empty());
}

}  // namespace
}  // namespace KwM::Scenes
