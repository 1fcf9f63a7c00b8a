/*
 * Rebuilds a CloudRoomList from hand-made service rooms and checks the records it yields. Each
 * room's comma-separated name is split into the record's fields, while the open flag and player
 * count come from the room's properties. The second and third Rebuild calls show that earlier
 * records are dropped.
 */
#include <gtest/gtest.h>

#include "cloud/matchmaking/Codes.h"
#include "cloud/matchmaking/Properties.h"
#include "online/CloudRoomList.h"

namespace Network {
namespace {

using Cloud::Common::Hashtable;
using Cloud::Common::JVector;
using Cloud::Matchmaking::makeByteObject;
using Cloud::Matchmaking::Room;
using Cloud::Matchmaking::RoomProperty::IsOpen;
using Cloud::Matchmaking::RoomProperty::PlayerCount;

Hashtable RoomProperties(bool open, uint8_t players)
{
    Hashtable properties;
    properties.put(makeByteObject(IsOpen), Cloud::Common::ValueObject<bool>(open));
    properties.put(makeByteObject(PlayerCount), makeByteObject(players));
    return properties;
}

TEST(CloudRoomListTest, RebuildsOneRecordPerServiceRoomInTheServiceOrder)
{
    Room listed(u"Room,KELVO_PC,5015,17,", RoomProperties(false, 2));
    // A name that cannot be split still yields a record, so later rooms keep their index. Its
    // application key is empty and it reads as closed, although its own property says open.
    Room unreadable(u"Lobby", RoomProperties(true, 1));
    Room other(u"x,OTHER,1,2,h", RoomProperties(true, 0));
    Room* rooms[] = {&listed, &unreadable, &other};

    CloudRoomList list;
    // The array holds pointers to the locals above, which stay alive for the whole test.
    list.Rebuild(JVector<Room*>(rooms, 3));
    ASSERT_EQ(list.Rooms().size(), 3u);
    EXPECT_EQ(list.Rooms()[0].name, u"Room");
    EXPECT_EQ(list.Rooms()[0].roomId, u"17");
    EXPECT_FALSE(list.Rooms()[0].open);
    EXPECT_EQ(list.Rooms()[0].playerCount, 2);
    EXPECT_EQ(list.Rooms()[1].applicationKey, u"");
    EXPECT_FALSE(list.Rooms()[1].open);
    EXPECT_EQ(list.Rooms()[2].applicationKey, u"OTHER");
    EXPECT_TRUE(list.Rooms()[2].open);

    // A new list replaces the old one rather than adding to it.
    list.Rebuild(JVector<Room*>(rooms + 2, 1));
    ASSERT_EQ(list.Rooms().size(), 1u);
    EXPECT_EQ(list.Rooms()[0].name, u"x");
    list.Rebuild(JVector<Room*>());
    EXPECT_TRUE(list.Rooms().empty());
}

}  // namespace
}  // namespace Network
