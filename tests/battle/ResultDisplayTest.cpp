// The result's widgets on the battle's own HUD over a real offline game.
#include <gtest/gtest.h>

#include "OverlayTestSupport.h"
#include "model/common/GameState.h"

namespace Kw::Game::test {
namespace {

using enum KwM::Game::GameState;

class ResultDisplayTest : public OverlayBattleTest {
protected:
    // Each test starts from a game that has reached its preparation phase; a stage that never gets
    // there fails here and not in the checks of the widgets.
    void SetUp() override
    {
        OverlayBattleTest::SetUp();
        ShowGame(u'F', 2, 2);
        ASSERT_TRUE(RunUntil([&] { return GameWorld().phase == kStatePreparation; }));
    }
    // Corners run round the quad, so 0 and 1 share the top edge and 0 and 2 are opposite. Both
    // helpers hold for upright pictures.
    static float Width(const eng::core::DrawRecord& draw) { return draw.positions[1].X - draw.positions[0].X; }
    static float CentreX(const eng::core::DrawRecord& draw) { return (draw.positions[0].X + draw.positions[2].X) / 2; }
};

// One star of three: the left one lit, the other two not; each appears at three quarters of its
// 64-pixel size, drops to 0.6 and shrinks to half within six frames.
TEST_F(ResultDisplayTest, OneStarLightsTheLeftStarOnlyAndEachStarShrinksToHalf)
{
    // The first argument is the star's place from the middle, 100 pixels a step: -1 lies at 480 -
    // 100 = 380, 0 at 480 and 1 at 580. The second picks the lit or the unlit picture.
    Overlays().ShowResultStar(-1, true);
    Overlays().ShowResultStar(0, false);
    Overlays().ShowResultStar(1, false);
    std::vector<float> widths;
    for (int frame = 0; frame < 9; ++frame) {
        Frame();
        const auto lit = DrawsOf("GameResultUI_StarCompleted.png");
        // A frame without the lit star adds no width, so widths[0] is its first appearance,
        // whichever frame that is. Nine frames leave room for one such frame before the eight
        // widths needed below.
        if (!lit.empty()) {
            widths.push_back(Width(lit[0]));
        }
    }
    const auto lit = DrawsOf("GameResultUI_StarCompleted.png");
    const auto unlit = DrawsOf("GameResultUI_StarUncompleted.png");
    ASSERT_EQ(lit.size(), 1u);
    ASSERT_EQ(unlit.size(), 2u);
    EXPECT_FLOAT_EQ(CentreX(lit[0]), 380.0f);
    EXPECT_FLOAT_EQ(CentreX(unlit[0]), 480.0f);
    EXPECT_FLOAT_EQ(CentreX(unlit[1]), 580.0f);
    EXPECT_FLOAT_EQ((lit[0].positions[0].Y + lit[0].positions[2].Y) / 2, 350.0f);
    ASSERT_GE(widths.size(), 8u);
    // Of 64 pixels, 0.75 gives 48, 0.6 gives 38.4 and 0.5 gives 32. The half is reached at index
    // 7, six frames after the drop, and not a frame earlier.
    EXPECT_FLOAT_EQ(widths[0], 48.0f);
    EXPECT_FLOAT_EQ(widths[1], 38.4f);
    EXPECT_GT(widths[6], 32.0f);
    EXPECT_FLOAT_EQ(widths[7], 32.0f);
    EXPECT_FLOAT_EQ(widths.back(), 32.0f);
}

TEST_F(ResultDisplayTest, TheScoreCountsUpByAHundredLandsOnTheScoreAndStaysCentred)
{
    // 1050 is no multiple of a hundred, so the last step must stop at the score: 1000 is followed
    // by 1050, not 1100.
    Overlays().ShowResultScore(1050);
    const auto font = eng::LoadFont(u"Font/ConversationUI.aff");
    // The HUD's own counters draw numbers too; the score's are those centred on the line at 400.
    const auto onScoreLine = [&](const eng::core::DrawRecord& draw) {
        const auto size = font->CalcTextureSize(draw.text, eng::core::WritingDirection::Horizontal);
        return draw.positions[0].Y == 400.0f - static_cast<float>(size.Y) / 2.0f;
    };
    std::vector<std::u16string> shown;
    eng::core::DrawRecord last;
    for (int frame = 0; frame < 14; ++frame) {
        Frame();
        for (const auto& draw : Recorder()->GetDraws()) {
            if (draw.kind == eng::core::DrawRecord::Kind::Text && !draw.text.empty() && draw.text[0] >= u'0' &&
                draw.text[0] <= u'9' && onScoreLine(draw)) {
                // A number that stays for several frames is noted once. Eleven values in fourteen
                // frames leave some to spare, so the final 1050 is also what `last` holds.
                if (shown.empty() || shown.back() != draw.text) {
                    shown.push_back(draw.text);
                }
                last = draw;
            }
        }
    }
    const std::vector<std::u16string> expected = {u"100", u"200", u"300", u"400", u"500", u"600",
                                                  u"700", u"800", u"900", u"1000", u"1050"};
    EXPECT_EQ(shown, expected);
    const auto size = font->CalcTextureSize(u"1050", eng::core::WritingDirection::Horizontal);
    // Centring is checked with the width of the final text, since the width changes as digits are
    // added.
    EXPECT_FLOAT_EQ(last.positions[0].X, 480.0f - static_cast<float>(size.X) / 2.0f);
    EXPECT_FLOAT_EQ(last.positions[0].Y, 400.0f - static_cast<float>(size.Y) / 2.0f);
}

TEST_F(ResultDisplayTest, TheReturnPromptShowsTheKeysOfTheInputInUseCentredAt430)
{
    Overlays().ShowReturnPrompt();
    Frames(2);
    const auto keyboard = DrawsOf("BattleResultUI_Return_PC_Jp.png");
    ASSERT_EQ(keyboard.size(), 1u);
    EXPECT_FLOAT_EQ(keyboard[0].positions[0].X, (960.0f - 360.0f) / 2.0f);
    EXPECT_FLOAT_EQ(keyboard[0].positions[0].Y, 430.0f);

    // The gamepad comes after the keyboard check because it changes the prompt kind for what
    // follows.
    UseGamepad();
    ASSERT_EQ(InputDoor::PromptKind(), GamepadState::PromptKind::Gamepad);
    Overlays().ShowReturnPrompt();
    Frames(2);
    EXPECT_EQ(DrawsOf("BattleResultUI_Return_PS_Jp.png").size(), 1u);
}

}  // namespace
}  // namespace Kw::Game::test
