/*
 * Checks how a room's full name is split at its commas, read into a record and joined again. The
 * order is name, application key, version key, room id and password hash; the name may hold commas
 * itself, so the other four are counted from the end. Names from MakeRoomName go through reading
 * and joining, so all three must agree on one form.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "online/RoomNameFields.h"
#include "session/network/RoomName.h"

namespace Network {
namespace {

const std::u16string kHash = HashRoomPassword(u"secret");

TEST(RoomNameFieldsTest, SplitsOnCommasDroppingEmptyPiecesButKeepingAFinalEmptyField)
{
    struct Case {
        std::u16string text;
        std::vector<std::u16string> fields;
    };
    // A text that ends in a comma keeps one empty field there, which is the empty hash of a room
    // without a password. In the last case the doubled comma after "a" vanishes, while the two at
    // the end leave a single empty field.
    const Case cases[] = {
        {u"", {}},
        {u"Room", {u"Room"}},
        {u",", {u""}},
        {u",,,", {u""}},
        {u"a,b", {u"a", u"b"}},
        {u",a", {u"a"}},
        {u"a,,b", {u"a", u"b"}},
        {u"Room,KELVO_PC,5015,17,", {u"Room", u"KELVO_PC", u"5015", u"17", u""}},
        {u"a,b,KELVO_PC,5015,4095," + kHash, {u"a", u"b", u"KELVO_PC", u"5015", u"4095", kHash}},
        {u"a,,b,KELVO_PC,5015,1,,", {u"a", u"b", u"KELVO_PC", u"5015", u"1", u""}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SplitRoomName(c.text), c.fields) << std::string(c.text.begin(), c.text.end());
    }
}

TEST(RoomNameFieldsTest, ReadsTheLastFourFieldsAsKeysAndTheRestAsTheName)
{
    struct Case {
        std::u16string text;
        std::u16string name, id, hash;
    };
    // In the third case the name's pieces "a" and "b" are joined with one comma, so the doubled
    // comma does not come back.
    const Case cases[] = {
        {u"Room,KELVO_PC,5015,17,", u"Room", u"17", u""},
        {u"a,b,KELVO_PC,5015,4095," + kHash, u"a,b", u"4095", kHash},
        {u"a,,b,KELVO_PC,5015,9,", u"a,b", u"9", u""},
        {JoinRoomFields(u"x,y,z", u"KELVO_PC", u"5015", u"0", kHash), u"x,y,z", u"0", kHash},
    };
    for (const Case& c : cases) {
        const RoomInfo room = ReadRoomInfo(c.text, true, 1);
        EXPECT_EQ(room.name, c.name);
        EXPECT_EQ(room.applicationKey, u"KELVO_PC");
        EXPECT_EQ(room.versionKey, u"5015");
        EXPECT_EQ(room.roomId, c.id);
        EXPECT_EQ(room.passwordHash, c.hash);
        EXPECT_TRUE(room.open);
        EXPECT_EQ(room.playerCount, 1);
    }
}

TEST(RoomNameFieldsTest, ANameOfFourFieldsOrFewerGivesAnEmptyRecord)
{
    // "Room,KELVO_PC,5015," has four fields and "a,,,,b,c" only three. The open flag and player
    // count passed in are dropped too, giving false and 0.
    for (const std::u16string text : {u"", u"Room", u"Room,KELVO_PC,5015,", u"a,,,,b,c", u",,,,,,"}) {
        const RoomInfo room = ReadRoomInfo(text, true, 1);
        EXPECT_EQ(room.name, u"");
        EXPECT_EQ(room.applicationKey, u"");
        EXPECT_EQ(room.passwordHash, u"");
        EXPECT_FALSE(room.open);
        EXPECT_EQ(room.playerCount, 0);
    }
}

TEST(RoomNameFieldsTest, AListedRoomIsRejoinedByItsFullNameOnlyWithTheRightPassword)
{
    const std::u16string created = MakeRoomName(u"Room", u"KELVO_PC", u"5015");
    const RoomInfo room = ReadRoomInfo(created, true, 1);
    EXPECT_EQ(JoinRoomFields(room.name, u"KELVO_PC", u"5015", room.roomId), created);

    const std::u16string locked = MakeRoomName(u"Room", u"KELVO_PC", u"5015", HashRoomPassword(u"pw"));
    const RoomInfo lockedRoom = ReadRoomInfo(locked, true, 1);
    EXPECT_EQ(JoinRoomFields(lockedRoom.name, u"KELVO_PC", u"5015", lockedRoom.roomId, HashRoomPassword(u"pw")), locked);
    // The hash is part of the full name, so a password that differs only in case leads to a
    // different name.
    EXPECT_NE(JoinRoomFields(lockedRoom.name, u"KELVO_PC", u"5015", lockedRoom.roomId, HashRoomPassword(u"PW")), locked);
}

}  // namespace
}  // namespace Network
