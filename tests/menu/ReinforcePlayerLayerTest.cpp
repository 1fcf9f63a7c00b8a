// The player upgrade screen: levels and costs under the cursor, buying levels until the points or
// the levels run out, Reset, Return, and the grid's way round.
#include "EditLayerTestSupport.h"
#include "menu/ReinforcePlayerLayer.h"

namespace MenuTest {
namespace {

using Kw::Common::MakeReinforcePlayerLayer;
using Kw::Common::ReinforcePlayerLayer;

// Each test changes the save through Save() before Open, so that the layer starts from the
// prepared levels and points.
class ReinforcePlayerLayerTest : public EditLayerFixture {
protected:
    // The level, cost and points texts as shown.
    void ExpectTexts(const ReinforcePlayerLayer& layer, const std::u16string& level, const std::u16string& cost,
                     const std::u16string& points)
    {
        // The text objects are compared first, then the level and points are looked for among the
        // last frame's draws. A frame must therefore have run since the change, as HoverIcon and
        // Click both do.
        EXPECT_EQ(layer.GetLevelText()->GetText(), level);
        EXPECT_EQ(layer.GetCostText()->GetText(), cost);
        EXPECT_EQ(layer.GetPointsText()->GetText(), points);
        EXPECT_TRUE(IsDrawn(level));
        EXPECT_TRUE(IsDrawn(points));
    }
};

TEST_F(ReinforcePlayerLayerTest, ANewSaveShowsLevelZeroAndCostOneForEveryUpgrade)
{
    Save();
    const auto layer = Open(MakeReinforcePlayerLayer());
    ASSERT_EQ(layer->GetIcons().size(), 11u);
    // Upgrade 10 is alone in the third row of five: column 0 is at X 90, and with rows 77 apart
    // from 96, row 2 is at Y 96 + 154 = 250.
    EXPECT_FLOAT_EQ(layer->GetIcons()[10]->GetPosition().X, 90);
    EXPECT_FLOAT_EQ(layer->GetIcons()[10]->GetPosition().Y, 250);
    // No icon is under the pointer yet, so there is no level to show.
    EXPECT_EQ(layer->GetLevelText()->GetText(), u"");
    for (size_t item = 0; item < 11; ++item) {
        SCOPED_TRACE(item);
        HoverIcon(*layer, item);
        ExpectTexts(*layer, u"Lv.0", kCost + u"1", u"0");
    }
    HoverIcon(*layer, 3);
    EXPECT_TRUE(IsDrawn(u"HPアップ"));
    EXPECT_TRUE(IsDrawn(u"ヒロインのHPが増える。"));
    EXPECT_TRUE(Shows("UI/Desc/Desc_PlayerHPUp.png"));
    // This point is off the icons, so the name, level and picture of the last upgrade must all go.
    MoveMouse(900, 20);
    Frame();
    EXPECT_FALSE(ShowsAnyDescription());
    EXPECT_EQ(layer->GetLevelText()->GetText(), u"");
    EXPECT_FALSE(IsDrawn(u"HPアップ"));
}

TEST_F(ReinforcePlayerLayerTest, ALevelBoughtSpendsItsCostAndTheNextIsRefused)
{
    // Going from level 2 to 3 costs 3, exactly the points in hand. That leaves 0, and the next
    // level costs 4.
    Save().reinforcePoints = 3;
    Save().heroineLevels[2] = {2, 0, 0};
    const auto layer = Open(MakeReinforcePlayerLayer());
    ClickIcon(*layer, 2);
    EXPECT_EQ(TakePlayedPaths(),
              (std::vector<std::string>{"SoundEffect/GameUI/CursorIn.wav", "SoundEffect/GameUI/EnterMini.wav"}));
    ExpectTexts(*layer, u"Lv.3", kCost + u"4", u"0");
    // The pointer has not moved, so the refused purchase makes the only sound, with no cursor
    // sound before it.
    Click(0);
    EXPECT_EQ(TakePlayedPaths(), (std::vector<std::string>{"SoundEffect/GameUI/Cancel.wav"}));
    ExpectTexts(*layer, u"Lv.3", kCost + u"4", u"0");
    EXPECT_EQ(SaveData::Instance().GetPlayerReinforceLevels(2), (SaveData::Levels{3, 0, 0}));
    // Buying changes the save in memory only; the file is written by Reset and Return.
    EXPECT_FALSE(TakeWrite());
}

TEST_F(ReinforcePlayerLayerTest, TheTopLevelShowsMaxAndRefusesWhateverThePoints)
{
    // With 99 points the refusal can only come from the level, 5 being the last one.
    Save().reinforcePoints = 99;
    Save().heroineLevels[7] = {5, 0, 0};
    const auto layer = Open(MakeReinforcePlayerLayer());
    HoverIcon(*layer, 7);
    // The sound of the cursor entering the icon is dropped, so the list below holds the refusal
    // alone.
    TakePlays();
    ExpectTexts(*layer, u"Lv.Max", kCost + u"なし", u"99");
    Click(0);
    EXPECT_EQ(TakePlayedPaths(), (std::vector<std::string>{"SoundEffect/GameUI/Cancel.wav"}));
    EXPECT_EQ(SaveData::Instance().reinforcePoints, 99);
}

TEST_F(ReinforcePlayerLayerTest, ResetRefundsPlayerAndTrapLevelsAndSavesAtOnce)
{
    Save().heroineLevels[0] = {5, 0, 0};
    Save().trapLevels[3] = {0, 5, 0};
    const auto layer = Open(MakeReinforcePlayerLayer());
    HoverIcon(*layer, 0);
    EXPECT_TRUE(IsDrawn(u"Lv.Max"));
    ClickButton(*layer, u"Reset");
    // Reset writes the file by itself, without waiting for Return.
    EXPECT_TRUE(TakeWrite());
    const auto played = TakePlayedPaths();
    EXPECT_NE(std::find(played.begin(), played.end(), "SoundEffect/GameUI/EnterMicro.wav"), played.end());
    // The save began with 0 points, so 55 is the refund for both levels together. The trap's level
    // goes too, although this is the player's screen.
    EXPECT_EQ(SaveData::Instance().reinforcePoints, 55);
    EXPECT_TRUE(SaveData::Instance().heroineLevels.empty());
    EXPECT_TRUE(SaveData::Instance().trapLevels.empty());
    EXPECT_TRUE(IsDrawn(u"55"));
    // The pointer was left on the button, so the icon has to be entered again before its texts
    // show the level after the reset.
    HoverIcon(*layer, 0);
    ExpectTexts(*layer, u"Lv.0", kCost + u"1", u"55");
    // Reset leaves the screen open.
    EXPECT_EQ(closed, 0);
}

// Only the first cancel commits; the layer goes at the frame's end and tells its opener once.
TEST_F(ReinforcePlayerLayerTest, ReturnSavesAndClosesOnceHoweverOftenItIsPushed)
{
    Save();
    const auto layer = Open(MakeReinforcePlayerLayer());
    const auto returnButton = layer->GetLayout().Button(u"Return");
    ASSERT_TRUE(returnButton);
    // Pushed directly rather than by a click, because a click runs frames and the two pushes have
    // to fall within the same one.
    returnButton->Push();
    EXPECT_TRUE(TakeWrite());
    returnButton->Push();  // the frame's way out is taken: a second push reads nothing
    EXPECT_FALSE(TakeWrite());
    EXPECT_EQ(TakePlayedPaths(), std::vector<std::string>{"SoundEffect/GameUI/Cancel.wav"});
    // The opener is not told during the push: onClose runs in the frame that follows, and the
    // frame after that must not call it again.
    EXPECT_EQ(closed, 0);
    Frame();
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(layer->HasScene());
    Frame();
    EXPECT_EQ(closed, 1);
}

TEST_F(ReinforcePlayerLayerTest, KeysGoRoundBetweenTheLastUpgradeAndTheFirst)
{
    Save().reinforcePoints = 1;
    const auto layer = Open(MakeReinforcePlayerLayer());
    // No upgrade is selected yet, so Enter buys nothing and the point stays.
    Press(Keys::Enter);
    EXPECT_EQ(SaveData::Instance().reinforcePoints, 1);
    // S reaches the first upgrade, and W goes round to the last. D stays there, since the last one
    // is alone in its row. S then comes round to the first again and D moves on to upgrade 1.
    const std::pair<Keys, const char16_t*> moves[] = {
        {Keys::S, u"拠点ライフ強化"}, {Keys::W, u"効果時間アップ"}, {Keys::D, u"効果時間アップ"},
        {Keys::S, u"拠点ライフ強化"}, {Keys::D, u"魔法陣強化"},
    };
    for (const auto& [key, name] : moves) {
        Press(key);
        EXPECT_TRUE(IsDrawn(name)) << static_cast<int>(key);
    }
    // The single point pays for level 1 of the upgrade the moves ended on, index 1.
    Press(Keys::Enter);
    EXPECT_EQ(SaveData::Instance().GetPlayerReinforceLevels(1), (SaveData::Levels{1, 0, 0}));
    EXPECT_TRUE(IsDrawn(u"Lv.1"));
}

}  // namespace
}  // namespace MenuTest
