// The heroine and trap loadout screens: the description panel, picks by mouse and keyboard, the
// loadout they save, Return by every input, and a save listing more than the grid holds.
#include <functional>

#include "EditLayerTestSupport.h"
#include "StderrCapture.h"
#include "menu/SelectLayer.h"

namespace MenuTest {
namespace {

using Kw::Common::MakeSelectPlayerLayer;
using Kw::Common::MakeSelectTrapLayer;

using SelectLayerTest = EditLayerFixture;

// Runs the heroine and trap loadout screens through hovering, clicking, keys and pad, and checks
// the panel, the saved choice and the closing. The unlocked kinds in the save data become the
// icons in ascending order, five to a row, so they must be set before the layer is opened. A
// finished pick stores the choice, writes the save and closes the screen; Return writes and closes
// too but drops a pick in progress. The set below skips kinds 12 to 15, so an icon's index is not
// always its kind.
const std::set<uint8_t> kEveryHeroine{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 16, 17, 18, 19, 20, 21};

TEST_F(SelectLayerTest, ThePanelStaysEmptyUntilAnIconIsHoveredAndShowsTheUnknownAfter)
{
    Save().unlockedHeroines = kEveryHeroine;
    const auto layer = Open(MakeSelectPlayerLayer());
    // Twelve kinds from 0 to 11 and six from 16 to 21 make 18 icons.
    ASSERT_EQ(layer->GetIcons().size(), 18u);
    // Icon 17 is in the fourth row, third column: 17 = 3 * 5 + 2.
    EXPECT_FLOAT_EQ(layer->GetIcons()[17]->GetPosition().X, 244);
    EXPECT_FLOAT_EQ(layer->GetIcons()[17]->GetPosition().Y, 327);
    EXPECT_TRUE(Shows("UI/SelectPlayer/SelectPlayer_Ja.png"));
    // Checked before the first hover, because afterwards an empty spot shows the unknown picture
    // instead of nothing.
    EXPECT_FALSE(ShowsAnyDescription());
    EXPECT_TRUE(DrawnTexts().empty());

    HoverIcon(*layer, 17);
    EXPECT_TRUE(Shows("UI/Desc/Desc_Selvane.png"));
    EXPECT_TRUE(IsDrawn(u"セルヴェイン"));
    EXPECT_EQ(TakePlayedPaths(), (std::vector<std::string>{"SoundEffect/GameUI/CursorIn.wav"}));

    MoveMouse(900, 20);
    Frame();
    EXPECT_TRUE(Shows("UI/Desc/Desc_UnknownPlayer.png"));
    EXPECT_FALSE(IsDrawn(u"セルヴェイン"));
    EXPECT_EQ(layer->GetModel()->CurrentIndex(), -1);
}

TEST_F(SelectLayerTest, PickingBothOfTwoTrapsSavesThemAndCloses)
{
    Save().unlockedTraps = {4, 9};
    const auto layer = Open(MakeSelectTrapLayer());
    ClickIcon(*layer, 0);
    ASSERT_EQ(layer->GetPickPictures().size(), 1u);
    EXPECT_FLOAT_EQ(layer->GetPickPictures()[0]->GetPosition().X, 343);
    EXPECT_FLOAT_EQ(layer->GetPickPictures()[0]->GetPosition().Y, 435);
    EXPECT_TRUE(Shows("UI/MenuButton/DoTFloor.png"));
    const auto played = TakePlayedPaths();
    EXPECT_NE(std::find(played.begin(), played.end(), "SoundEffect/GameUI/EnterMicro.wav"), played.end());
    // One of two traps is picked, so the choice is still open and nothing may be written yet.
    EXPECT_FALSE(TakeWrite());
    EXPECT_EQ(closed, 0);

    ClickIcon(*layer, 1);
    // The loadout has four places, but with two candidates the second pick already completes it;
    // the unused places stay 0.
    EXPECT_EQ(SaveData::Instance().trapLoadout, (std::array<uint8_t, 4>{4, 9, 0, 0}));
    EXPECT_TRUE(TakeWrite());
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(layer->HasScene());
    // Closing releases the scene and the model even though the test still holds the layer, so the
    // model must not be used after this point.
    EXPECT_FALSE(layer->GetModel());
}

TEST_F(SelectLayerTest, KeysMoveThroughTheGridAndEnterPicks)
{
    Save().unlockedHeroines = kEveryHeroine;
    const auto layer = Open(MakeSelectPlayerLayer());
    // No icon is under the cursor yet, so Enter picks nothing and the screen stays open.
    Press(Keys::Enter);
    EXPECT_EQ(closed, 0);
    // From no icon, D goes to 0, D to 1, S one row down to 6, and A back to 5.
    for (const Keys key : {Keys::D, Keys::D, Keys::S, Keys::A}) {
        Press(key);
    }
    EXPECT_TRUE(IsDrawn(u"フリンブル"));  // candidate 5: kind 5
    Press(Keys::Enter);
    EXPECT_EQ(SaveData::Instance().selectedHeroine, 5);
    EXPECT_TRUE(TakeWrite());
    EXPECT_EQ(closed, 1);
}

// Return leaves the loadout as it was, but the save is written all the same.
TEST_F(SelectLayerTest, CancelByAnyInputIsReturn)
{
    // Each case is a label for failure messages and the input to send. The layer is passed in
    // because a click has to find the button on it.
    const std::pair<const char*, std::function<void(const Kw::Common::EditLayer&)>> cancels[] = {
        {"Escape", [this](const auto&) { Press(Keys::Escape); }},
        {"pad 9", [this](const auto&) { PressPad(9); }},
        {"a click on Return", [this](const auto& layer) { ClickButton(layer, u"Return"); }},
    };
    Save().unlockedTraps = {1, 2, 3};
    Recorder().SetJoystickConnected(true);
    for (const auto& [what, cancel] : cancels) {
        SCOPED_TRACE(what);
        closed = 0;
        // The save data is shared by all passes, so the loadout is set again before each one.
        SaveData::Instance().trapLoadout = {2, 0, 0, 0};
        const auto layer = Open(MakeSelectTrapLayer());
        // Picks trap 3 without completing the loadout; if Return kept this pick, the comparison
        // below would fail.
        ClickIcon(*layer, 2);
        // Drops the sounds of the pick, so the cancel sound found later comes from the input under
        // test.
        TakePlays();
        cancel(*layer);
        EXPECT_EQ(SaveData::Instance().trapLoadout, (std::array<uint8_t, 4>{2, 0, 0, 0}));
        EXPECT_TRUE(TakeWrite());
        EXPECT_EQ(closed, 1);
        const auto played = TakePlayedPaths();
        EXPECT_NE(std::find(played.begin(), played.end(), "SoundEffect/GameUI/Cancel.wav"), played.end());
    }
}

// A damaged save may list any byte as unlocked; the grid takes the first 25 and stays usable.
TEST_F(SelectLayerTest, ASaveListingMoreThanTheGridHoldsFillsTheGrid)
{
    // Must exist before the layer is opened, since the warning is given while the icons are made.
    StderrCapture warnings;
    // The counter is an int because a uint8_t would wrap from 255 to 0 and the loop would never
    // end.
    for (int kind = 0; kind < 256; ++kind) {
        Save().unlockedHeroines.insert(static_cast<uint8_t>(kind));
    }
    const auto layer = Open(MakeSelectPlayerLayer());
    EXPECT_EQ(layer->GetIcons().size(), 25u);
    // From no icon, W goes to the start of the last row, index 20. Kinds 0 to 24 fill the grid
    // without gaps, so the heroine picked is kind 20 as well.
    Press(Keys::W);
    Press(Keys::Enter);
    EXPECT_EQ(SaveData::Instance().selectedHeroine, 20);
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(warnings.Told("the screen offers the first")) << warnings.Said();
}

}  // namespace
}  // namespace MenuTest
