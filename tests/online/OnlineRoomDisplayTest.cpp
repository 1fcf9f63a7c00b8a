// What the room shows of values that come from peers: icon paths for every id, member lines,
// route names, the chat log and the cut of the chat input.
#include <gtest/gtest.h>

#include <string>

#include "online/OnlineRoomDisplay.h"

namespace Kw::Scenes {
namespace {

// Expected paths differ only in the key at the end, so the table below lists just that part.
std::u16string Icon(const char16_t* key) { return std::u16string(u"UI/StageSelectIcon/StageSelectIcon_") + key + u".png"; }

TEST(OnlineRoomDisplayTest, HeroineAndTrapIdsPickTheirIconOrTheGenericOne)
{
    struct Case {
        int32_t id;
        const char16_t* heroineKey;
        const char16_t* trapKey;
    };
    // Each id goes through both lookups, and the two fall back independently: 12 has a trap icon
    // but gets the generic u"Player", while 18 has a heroine icon but gets the generic u"Trap".
    // Negative and large ids must also yield a usable path, since the value comes from a peer.
    const Case cases[] = {
        {0, u"Tavel", u"Trap"},           {1, u"Quenby", u"SlowingFloor"},   {11, u"Tressily", u"HeavyFireTower"},
        {12, u"Player", u"DoTTower"},     {16, u"Turnell", u"FlameTower"},   {17, u"Halvessa", u"CannonTower"},
        {18, u"Zelphine", u"Trap"},
        {21, u"Selvane", u"Trap"},        {22, u"Player", u"Trap"},          {23, u"Player", u"Trap"},
        {128, u"Player", u"Trap"},        {255, u"Player", u"Trap"},         {-1, u"Player", u"Trap"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RoomHeroineIconPath(c.id), Icon(c.heroineKey)) << c.id;
        EXPECT_EQ(RoomTrapIconPath(c.id), Icon(c.trapKey)) << c.id;
    }
}

TEST(OnlineRoomDisplayTest, MemberLinesAndChatShowNoControlCharacters)
{
    KwM::Scenes::RoomMember member;
    // DEL (0x7f) and 0x85 lie above the printable ASCII range, so a filter that only drops units
    // below 0x20 would fail here.
    member.name = u"A\nB\tC\x7f\x85";
    EXPECT_EQ(RoomMemberLine(member), u"ABC");
    member.ready = true;
    EXPECT_EQ(RoomMemberLine(member), u"ABC (準備完了)");

    EXPECT_EQ(RoomChatLog({}), u"");
    // Line breaks inside a message vanish, so one message cannot pass for two; the only breaks
    // left are those the log puts after each entry.
    EXPECT_EQ(RoomChatLog({u"(a)hi\r\nthere", u"(b)ok"}), u"(a)hithere\n(b)ok\n");
}

TEST(OnlineRoomDisplayTest, OnlyRouteTIsTressily)
{
    EXPECT_EQ(RoomRouteName(u'T'), u"トレシリールート");
    // The match is exact: lower-case t and 0 get the other name too.
    for (const uint16_t route : {uint16_t{u'F'}, uint16_t{u't'}, uint16_t{u'X'}, uint16_t{0}}) {
        EXPECT_EQ(RoomRouteName(route), u"フリンブルルート") << route;
    }
}

TEST(OnlineRoomDisplayTest, ChatInputIsCutToTwentyUnitsOnACodePointBoundary)
{
    const std::u16string twenty = u"abcdefghijklmnopqrst";
    EXPECT_EQ(CutRoomChatInput(twenty), twenty);
    EXPECT_EQ(CutRoomChatInput(twenty + u"uvwxy"), twenty);
    // A pair whose high half is unit 20 goes whole.
    const std::u16string nineteen = twenty.substr(0, 19);
    EXPECT_EQ(CutRoomChatInput(nineteen + u"😀z"), nineteen);
    // 18 letters plus the pair's two units make exactly 20, so the emoji stays and only z is cut.
    EXPECT_EQ(CutRoomChatInput(twenty.substr(0, 18) + u"😀z"), twenty.substr(0, 18) + u"😀");
}

}  // namespace
}  // namespace Kw::Scenes
