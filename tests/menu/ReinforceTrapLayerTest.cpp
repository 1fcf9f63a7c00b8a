// The trap upgrade screen: deciding on a trap opens its three rows, rows bought until the points
// or the levels run out, Return back to the icons and out, Reset in the rows, and the rows' keys.
#include "EditLayerTestSupport.h"
#include "menu/ReinforceTrapLayer.h"

namespace MenuTest {
namespace {

using Kw::Common::MakeReinforceTrapLayer;
using Kw::Common::ReinforceTrapLayer;

// Drives the trap upgrade screen with simulated keys and mouse and checks what it draws, plays and
// stores. A test fills the save data first, because the candidates come from it, and then opens
// the layer; OpenRows also decides on a trap, which swaps the icons for the upgrade rows.
// Purchases change the shared save data at once but cause no write, whereas Reset and leaving the
// screen do. The expected costs follow one pattern: 2 points at level 0 and 3 more for each level
// the row already has, up to level 5.
class ReinforceTrapLayerTest : public EditLayerFixture {
protected:
    // The layer with its rows open on candidate `index`, picked by a click.
    std::shared_ptr<ReinforceTrapLayer> OpenRows(size_t index)
    {
        auto layer = Open(MakeReinforceTrapLayer());
        // The rows exist before a trap is decided on. EXPECT is used because ASSERT needs a
        // function returning void, and this one returns the layer.
        EXPECT_EQ(layer->GetRows().size(), 3u);
        ClickIcon(*layer, index);
        EXPECT_TRUE(layer->GetModel()->IsDecided());
        return layer;
    }
    void HoverRow(const ReinforceTrapLayer& layer, size_t row)
    {
        // The point is taken relative to the row's own button, so a moved row is still hit. at()
        // throws on a bad row index instead of reading past the end.
        const auto position = layer.GetRows().at(row).button->GetPosition();
        MoveMouse(position.X + 150, position.Y + 50);
        // The layer notices the new pointer position only when a frame runs.
        Frame();
    }
    // Each row's level and cost texts as shown.
    void ExpectRows(const ReinforceTrapLayer& layer, const std::array<std::pair<const char16_t*, const char16_t*>, 3>& rows)
    {
        for (size_t row = 0; row < rows.size(); ++row) {
            SCOPED_TRACE(row);
            EXPECT_EQ(layer.GetRows()[row].level->GetText(), rows[row].first);
            EXPECT_EQ(layer.GetRows()[row].cost->GetText(), kCost + rows[row].second);
            // A text object can hold the right string without being shown, so the drawn output is
            // checked as well.
            EXPECT_TRUE(IsDrawn(rows[row].first));
        }
    }
};

TEST_F(ReinforceTrapLayerTest, WithNoTrapUnlockedOnlyReturnDoesAnything)
{
    Save().unlockedTraps.clear();
    const auto layer = Open(MakeReinforceTrapLayer());
    EXPECT_TRUE(layer->GetIcons().empty());
    // With no candidates there is nothing to move to or decide on, so these keys must leave the
    // screen silent and undecided.
    for (const Keys key : {Keys::D, Keys::W, Keys::Enter}) {
        Press(key);
    }
    EXPECT_FALSE(layer->GetModel()->IsDecided());
    EXPECT_TRUE(TakePlays().empty());
    Press(Keys::Escape);
    EXPECT_TRUE(TakeWrite());
    EXPECT_EQ(closed, 1);
}

TEST_F(ReinforceTrapLayerTest, ARowIsBoughtUntilThePointsRunOut)
{
    Save().unlockedTraps = {2, 5};
    // Seven points pay for exactly two levels of one row: 2 + 5 = 7.
    Save().reinforcePoints = 7;
    // Candidates follow the order of the unlocked kinds, so index 1 is trap 5, whose levels are
    // read back below.
    const auto layer = OpenRows(1);
    EXPECT_FALSE(layer->GetIcons()[0]->GetIsDrawn());
    EXPECT_FALSE(Shows("UI/MenuButton/AttackingFloor.png"));
    EXPECT_TRUE(IsDrawn(u"バリケード"));
    EXPECT_TRUE(IsDrawn(u"値段が5%ずつ安くなる。"));
    ExpectRows(*layer, {{{u"Lv.0", u"2"}, {u"Lv.0", u"2"}, {u"Lv.0", u"2"}}});
    const auto opening = TakePlayedPaths();
    // Other sounds may play while the rows open, so this one is searched for rather than compared
    // with the whole list.
    EXPECT_NE(std::find(opening.begin(), opening.end(), "SoundEffect/GameUI/EnterMicro.wav"), opening.end());

    HoverRow(*layer, 0);
    EXPECT_EQ(layer->GetModel()->CurrentSlot(), 0);
    // Drops the sounds made so far, so that the next list holds just the two purchases.
    TakePlays();
    Click(0);
    Click(0);
    EXPECT_EQ(TakePlayedPaths(),
              (std::vector<std::string>{"SoundEffect/GameUI/EnterMini.wav", "SoundEffect/GameUI/EnterMini.wav"}));
    ExpectRows(*layer, {{{u"Lv.2", u"8"}, {u"Lv.0", u"2"}, {u"Lv.0", u"2"}}});
    EXPECT_EQ(layer->GetPointsText()->GetText(), u"0");
    // The third level would cost 8 with 0 points left: the click is refused with the cancel sound
    // and the levels stay at 2.
    Click(0);
    EXPECT_EQ(TakePlayedPaths(), (std::vector<std::string>{"SoundEffect/GameUI/Cancel.wav"}));
    EXPECT_EQ(SaveData::Instance().GetTrapReinforceLevels(5), (SaveData::Levels{2, 0, 0}));
    EXPECT_FALSE(TakeWrite());
}

TEST_F(ReinforceTrapLayerTest, ARowAtTheTopShowsMaxBesideTheOthersOwnLevels)
{
    Save().unlockedTraps = {11};
    // One row at the top level, one at level 1 (next cost 2 + 3 = 5) and one untouched, so a level
    // or cost taken from the wrong row would show.
    Save().trapLevels[11] = {5, 1, 0};
    const auto layer = OpenRows(0);
    ExpectRows(*layer, {{{u"Lv.Max", u"なし"}, {u"Lv.1", u"5"}, {u"Lv.0", u"2"}}});
}

// Back in the icons the trap follows the pointer again, which rests on no icon here.
TEST_F(ReinforceTrapLayerTest, ReturnLeavesTheRowsForTheIconsThenTheScreen)
{
    Save().unlockedTraps = {2, 5};
    const auto layer = OpenRows(0);
    HoverRow(*layer, 2);
    Press(Keys::Escape);
    EXPECT_FALSE(layer->GetModel()->IsDecided());
    EXPECT_TRUE(layer->GetIcons()[0]->GetIsDrawn());
    EXPECT_FALSE(layer->GetRows()[0].button->GetIsDrawn());
    EXPECT_TRUE(Shows("UI/Desc/Desc_UnknownTrap.png"));
    // The first Return only goes back to the icons; the write and the closing belong to the
    // second.
    EXPECT_FALSE(TakeWrite());
    EXPECT_EQ(closed, 0);
    Press(Keys::Escape);
    EXPECT_TRUE(TakeWrite());
    EXPECT_EQ(closed, 1);
}

TEST_F(ReinforceTrapLayerTest, ResetInTheRowsRefreshesThemAtOnce)
{
    Save().unlockedTraps = {2};
    Save().trapLevels[2] = {3, 0, 0};
    const auto layer = OpenRows(0);
    ExpectRows(*layer, {{{u"Lv.3", u"11"}, {u"Lv.0", u"2"}, {u"Lv.0", u"2"}}});
    ClickButton(*layer, u"Reset");
    EXPECT_TRUE(TakeWrite());
    ExpectRows(*layer, {{{u"Lv.0", u"2"}, {u"Lv.0", u"2"}, {u"Lv.0", u"2"}}});
    // The refund is what the three levels cost, 2 + 5 + 8 = 15.
    EXPECT_TRUE(IsDrawn(u"15"));
}

TEST_F(ReinforceTrapLayerTest, InTheRowsOnlyUpDownAndEnterAct)
{
    Save().unlockedTraps = {2};
    // Enough for a single first level, so the final Enter can buy one row only.
    Save().reinforcePoints = 2;
    const auto layer = Open(MakeReinforceTrapLayer());
    Press(Keys::D);
    Press(Keys::Enter);
    ASSERT_TRUE(layer->GetModel()->IsDecided());
    // Moves the pointer away from the rows so that the keys alone choose the slot.
    MoveMouse(900, 20);
    Frame();
    const auto& model = *layer->GetModel();
    // Each pair is a key and the slot expected after it. The first S lands on row 0, W wraps from
    // 0 to 2, A and D change nothing, and the last W goes up to 1.
    const std::pair<Keys, int32_t> moves[] = {
        {Keys::S, 0}, {Keys::W, 2}, {Keys::A, 2}, {Keys::D, 2}, {Keys::W, 1},
    };
    for (const auto& [key, slot] : moves) {
        Press(key);
        EXPECT_EQ(model.CurrentSlot(), slot) << static_cast<int>(key);
    }
    Press(Keys::Enter);
    EXPECT_EQ(SaveData::Instance().GetTrapReinforceLevels(2), (SaveData::Levels{0, 1, 0}));
}

// Should the trap under the cursor be lost while its rows are open, Return still leads back.
TEST_F(ReinforceTrapLayerTest, RowsWithNoTrapUnderTheCursorGiveWayToTheIcons)
{
    Save().unlockedTraps = {2, 5};
    const auto layer = OpenRows(0);
    // An index of -1 means that no trap is under the cursor, while the model still counts as
    // decided.
    layer->GetModel()->SetCurrentIndex(-1);
    Press(Keys::Escape);
    EXPECT_FALSE(layer->GetModel()->IsDecided());
    EXPECT_TRUE(layer->GetIcons()[0]->GetIsDrawn());
    EXPECT_EQ(closed, 0);
}

}  // namespace
}  // namespace MenuTest
