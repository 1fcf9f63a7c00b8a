/*
 * Checks the value records of matchmaking without a server: how they print, how rooms merge
 * property changes, and what a copied room owns. Most checks compare the printed text, which shows
 * many fields at once. The later tests take their room, local player and factory from a scripted
 * client, whose connection also counts what was sent.
 */
#include <gtest/gtest.h>

#include "cloud/matchmaking/AuthenticationValues.h"
#include "cloud/matchmaking/FriendInfo.h"
#include "cloud/matchmaking/MutableRoom.h"
#include "cloud/matchmaking/RaiseEventOptions.h"
#include "cloud/matchmaking/ScriptedClient.h"

namespace Cloud::Matchmaking {
namespace {

using Common::Hashtable;
using Common::JString;
using Common::JVector;
using Common::Object;
using Common::ValueObject;
using Testing::utf8;

TEST(RecordsTest, PrintWithoutRevealingTheSecret)
{
    AuthenticationValues values;
    EXPECT_EQ(values.getType(), kAuthenticationNone);
    EXPECT_EQ(utf8(values.toString()), "{255  []  }");
    values.setSecret(u"hunter2").setUserID(u"u1");
    // The seven characters of the secret print as four asterisks, so the text does not give away
    // its length either.
    EXPECT_EQ(utf8(values.toString()), "{255  [] **** u1}");

    // Only the cookie flag, worth 2, may change: 5 becomes 7 and 7 goes back to 5, with the other
    // bits kept.
    EXPECT_EQ(WebFlags(5).setSendAuthCookie(true).getFlags(), 7);
    EXPECT_EQ(WebFlags(7).setSendAuthCookie(false).getFlags(), 5);
    EXPECT_EQ(utf8(RaiseEventOptions().toString()),
              "{channelID=0, eventCaching=0, targetPlayers=[], receiverGroup=0, interestGroup0, webFlags=0 {httpForward: false, "
              "SendAuthCookie: false, sendSync: false, sendState: false}, cacheSliceIndex0}");
    EXPECT_EQ(utf8(FriendInfo(u"f", true, u"").toString()), "{f on, not in a room}");
    EXPECT_EQ(utf8(FriendInfo(u"f", true, u"r").toString()), "{f on, in room r}");
    // The room name is given but left out, because an offline friend prints no room.
    EXPECT_EQ(utf8(FriendInfo(u"f", false, u"r").toString()), "{f off}");
}

TEST(RecordsTest, RoomsTakeWellKnownKeysAndMergeCustomProperties)
{
    Hashtable initial;
    initial.put(makeByteObject(RoomProperty::MaxPlayers), makeByteObject(2));
    initial.put(JString(u"a"), 1);
    initial.put(JString(u"b"), 2);
    Room room(u"a", initial);
    // Covers three kinds of change: a well-known key is taken over, byte key 7 leaves no trace in
    // the text, and an empty Object removes the custom property a. What the change does not name
    // stays, here the limit of 2 and b.
    Hashtable change;
    change.put(makeByteObject(RoomProperty::PlayerCount), makeByteObject(1));
    change.put(makeByteObject(7), makeByteObject(9));
    change.put(JString(u"a"), Object());
    room.cacheProperties(change);
    JString text;
    EXPECT_EQ(utf8(room.toString(text, false, true)), "a={a pl: 1 max: 2 open: true props:{\"b\"=2}}");

    Hashtable wrongKind;
    // An int where a bool belongs: the room reads it as closed instead of keeping its earlier open
    // state.
    wrongKind.put(makeByteObject(RoomProperty::IsOpen), ValueObject<int>(1));
    room.cacheProperties(wrongKind);
    EXPECT_FALSE(room.getIsOpen());
}

TEST(RecordsTest, MutableRoomKeepsItsPlayersAndSendsOnlyChanges)
{
    Testing::ScriptedClient s;
    MutableRoom& room = s.client.getCurrentlyJoinedRoom();
    // Added out of order, so the master client must be the lowest number present and not the first
    // one added: 1, then 2 once 1 is gone, and 0 for an empty room.
    for (int number : {3, 1, 2}) {
        room.addPlayer(number, Hashtable());
    }
    EXPECT_EQ(room.getMasterClientID(), 1);
    EXPECT_TRUE(room.removePlayer(1));
    EXPECT_EQ(room.getMasterClientID(), 2);
    EXPECT_FALSE(room.removePlayer(1));
    room.removeAllPlayers();
    EXPECT_EQ(room.getMasterClientID(), 0);

    const size_t sent = s.connection.sent.size();
    // An unchanged value must cost no request, so the count taken above has to stay the same after
    // both setters.
    room.setIsOpen(true);
    s.client.getLocalPlayer().setName(s.client.getLocalPlayer().getName());
    EXPECT_EQ(s.connection.sent.size(), sent);
}

TEST(RecordsTest, CopiedRoomsAndPlayersOwnTheirOwnRecords)
{
    Testing::ScriptedClient s;
    Hashtable properties;
    properties.put(makeByteObject(RoomProperty::MaxPlayers), makeByteObject(4));
    properties.put(JString(u"mode"), 2);
    JVector<JString> expected;
    expected.addElement(u"friend");
    MutableRoom* original = s.client.getRoomFactory().createMutableRoom(u"r", properties, &s.client, JVector<JString>(), 5, 6, true,
                                                                         JVector<JString>(), true, expected);
    MutablePlayer& local = s.client.getLocalPlayer();
    // The assignment replaces the whole record, so the name has to be set after it.
    local = MutablePlayer(2, Hashtable(), nullptr, &s.client);
    local.setName(u"me");
    original->addLocalPlayer(local);
    Hashtable named;
    named.put(makeByteObject(PlayerProperty::PlayerName), ValueObject<JString>(u"other"));
    named.put(JString(u"team"), 1);
    original->addPlayer(1, named);
    original->setPlayerInactive(1, true);

    // Starts with values opposite to the original's, no client and a player 9, so anything the
    // assignment fails to replace shows up below.
    MutableRoom copy(u"", Hashtable(), nullptr, JVector<JString>(), 0, 0, false, std::nullopt, false, JVector<JString>());
    copy.addPlayer(9, Hashtable());
    copy = *original;
    // Destroyed before the copy is read, so the copy cannot lean on records of the original.
    s.client.getRoomFactory().destroyMutableRoom(original);

    JString text;
    EXPECT_EQ(utf8(copy.toString(text, false, true, true)),
              "r={masterClient: 1 r pl: 2 max: 4 open: true visible: true expectedUsers: [\"friend\"] props: {\"mode\"=2} players: "
              "2={num: 2 name: me userID: }, 1={num: 1 name: other userID:  props: {\"team\"=1}}}");
    EXPECT_EQ(copy.getLocalPlayerNumber(), 2);
    EXPECT_EQ(copy.getPlayerTtl(), 5);
    EXPECT_EQ(copy.getEmptyRoomTtl(), 6);
    EXPECT_TRUE(copy.getSuppressRoomEvents());
    EXPECT_TRUE(copy.getPublishUserID());
    EXPECT_TRUE(copy.getPlugins().has_value());
    const Player* localCopy = copy.getPlayerForNumber(2);
    ASSERT_NE(localCopy, &local);
    // Fatal, because the static_cast below is valid only for a mutable player.
    ASSERT_TRUE(localCopy->getIsMutable());
    EXPECT_EQ(static_cast<const MutablePlayer*>(localCopy)->getClient(), &s.client);
    // The inactive flag stays with the record it was set on.
    EXPECT_FALSE(copy.getPlayerForNumber(1)->getIsMutable());
    EXPECT_FALSE(copy.getPlayerForNumber(1)->getIsInactive());
    for (const Player* player : {localCopy, static_cast<const Player*>(copy.getPlayerForNumber(1))}) {
        // The players must point back to the copy, as the room they were copied from no longer
        // exists.
        EXPECT_EQ(player->getRoom(), &copy);
    }

    // A lobby room takes only what a lobby room has; a joined room keeps its players when given one.
    Room listed(u"x", Hashtable());
    listed = copy;
    // The buffer was used for the earlier text, so it is emptied first. Master client, visibility,
    // expected users and players are gone from the result.
    EXPECT_EQ(utf8(listed.toString(text = JString(), false, true)), "r={r pl: 2 max: 4 open: true props:{\"mode\"=2}}");
    listed.cacheProperties(Hashtable());
    // The source has no players to give, so the two already in the joined room must survive.
    copy = listed;
    EXPECT_EQ(copy.getPlayers().getSize(), 2U);
    // A second name for the same room makes the next line a self-assignment; clearing the players
    // before copying them would lose both.
    const MutableRoom& same = copy;
    copy = same;
    EXPECT_EQ(copy.getPlayers().getSize(), 2U);
}

}  // namespace
}  // namespace Cloud::Matchmaking
