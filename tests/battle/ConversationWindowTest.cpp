// The conversation window: where it puts the script's pictures, what it loads, and how a story
// conversation plays in a battle of stage F20.
#include <gtest/gtest.h>

#include "OverlayTestSupport.h"
#include "StderrCapture.h"
#include "battle/ConversationWindow.h"
#include "model/common/GameState.h"

namespace Kw::Game::test {
namespace {

using eng::core::Keys;
using KwM::Game::ConversationImage;
using enum KwM::Game::GameState;

// Anchors 0-8 read row by row put that point of a 200 x 100 picture on the script point (640, 360),
// which is (480, 270) on screen.
TEST(ConversationWindowPlacementTest, TheAnchorPutsItsPointOfThePictureOnTheScriptPoint)
{
    const struct {
        uint8_t anchor;
        float x, y;
    } cases[] = {{0, 480, 270}, {1, 380, 270}, {2, 280, 270}, {3, 480, 220}, {4, 380, 220},
                 {5, 280, 220}, {6, 480, 170}, {7, 380, 170}, {8, 280, 170}};
    for (const auto& c : cases) {
        const eng::Vector2DF corner = ConversationWindow::PlacePicture(640.0f, 360.0f, c.anchor, {200.0f, 100.0f});
        EXPECT_FLOAT_EQ(corner.X, c.x) << int{c.anchor};
        EXPECT_FLOAT_EQ(corner.Y, c.y) << int{c.anchor};
    }
}

class ConversationWindowTest : public SceneOfOneLayerTest {
protected:
    void SetUp() override
    {
        SceneOfOneLayerTest::SetUp();
        layer = std::make_shared<DrawingLayer>();
        ShowLayer(layer);
        InputDoor::ForgetGamepad();
        window = std::make_unique<ConversationWindow>();
    }
    void TearDown() override
    {
        window.reset();
        layer.reset();
        EngineTest::TearDown();
        InputDoor::ForgetGamepad();
    }
    // The draws the window makes for the view (through a layer's extra drawing).
    std::vector<eng::core::DrawRecord> Drawn(const KwM::Game::ConversationView& view)
    {
        layer->draw = [&] { window->Draw(*layer, view, 0); };
        Frame();
        return Recorder()->GetDraws();
    }

    struct DrawingLayer : eng::Layer2D {
        std::function<void()> draw;
        void DrawExtra() override
        {
            if (draw) {
                draw();
            }
        }
    };
    std::shared_ptr<DrawingLayer> layer;
    std::unique_ptr<ConversationWindow> window;
};

// The window picture is followed by the key help of the input in use; a picture that is not a
// window is not. Names that would leave their folder are refused, missing pictures skipped, and a
// picture drawn again comes from the cache.
TEST_F(ConversationWindowTest, KeyHelpFollowsOnlyWindowPicturesAndEachNameIsLoadedOnce)
{
    StderrCapture warnings;
    KwM::Game::ConversationView view;
    view.images = {ConversationImage{u"UI/Conversation/ConversationUI_Window_Left", 0, 128, 6, 0, 0, 0.0f, 720.0f},
                   ConversationImage{u"Conversation/Chara/Tavel_Normal", 0, 255, 7, 0, 0, 260.0f, 720.0f},
                   ConversationImage{u"../Conversation/Chara/Tavel_Normal", 0, 255, 7, 0, 0, 0.0f, 0.0f},
                   ConversationImage{u"Conversation/Chara/Nobody", 0, 255, 7, 0, 0, 0.0f, 0.0f}};
    auto draws = Drawn(view);
    ASSERT_EQ(draws.size(), 3u);
    EXPECT_TRUE(draws[0].texture.ends_with("ConversationUI_Window_Left.png"));
    EXPECT_FLOAT_EQ(draws[0].positions[0].Y, 540.0f - 170.0f);
    EXPECT_EQ(draws[0].colors[0].A, 128);
    EXPECT_EQ(draws[0].priority, 10);
    EXPECT_TRUE(draws[1].texture.ends_with("ConversationUI_Desc_PC_Jp.png"));
    EXPECT_FLOAT_EQ(draws[1].positions[0].X, 775.0f);
    EXPECT_FLOAT_EQ(draws[1].positions[0].Y, 380.0f);
    EXPECT_EQ(draws[1].colors[0].A, 128);
    EXPECT_TRUE(draws[2].texture.ends_with("Tavel_Normal.png"));
    EXPECT_FLOAT_EQ(draws[2].positions[0].X, 195.0f - 140.0f);
    EXPECT_EQ(window->GetCachedPictureCount(), 4u);  // window, key help, portrait, the missing one

    UseGamepad();
    draws = Drawn(view);
    ASSERT_EQ(draws.size(), 3u);
    EXPECT_TRUE(draws[1].texture.ends_with("ConversationUI_Desc_PS_Jp.png"));
    EXPECT_EQ(window->GetCachedPictureCount(), 5u);
    EXPECT_TRUE(warnings.Told("engine: no file")) << warnings.Said();
}

TEST_F(ConversationWindowTest, TheTextsAndTheNextMarkerShowWhatTheViewHolds)
{
    KwM::Game::ConversationView view;
    view.speaker = u"タヴェル";
    view.text = u"こんにちは";
    auto draws = Drawn(view);
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].text, u"タヴェル");
    EXPECT_FLOAT_EQ(draws[0].positions[0].X, 30.0f);
    EXPECT_FLOAT_EQ(draws[0].positions[0].Y, 380.0f);
    EXPECT_EQ(draws[1].text, u"こんにちは");
    EXPECT_FLOAT_EQ(draws[1].positions[0].X, 80.0f);
    EXPECT_FLOAT_EQ(draws[1].positions[0].Y, 420.0f);
    view.waiting = true;
    draws = Drawn(view);
    ASSERT_EQ(draws.size(), 3u);
    EXPECT_TRUE(draws[2].texture.ends_with("ConversationUI_Next.png"));
}

class ConversationPlayTest : public OverlayBattleTest {
protected:
    void SetUp() override
    {
        OverlayBattleTest::SetUp();
        ShowGame(u'F', 20, 0);
        ASSERT_TRUE(RunUntil(
            [&] { return GameWorld().phase == kStateConversation && !game->GetConversationView().text.empty(); }));
    }
    void Click()
    {
        Recorder()->SetMouseButton(0, true);
        Frame();
        Recorder()->SetMouseButton(0, false);
        Frame();
    }
    static constexpr const char* kPing = "SoundEffect/Conversation/PING.ogg";
};

// A click while the message grows is not taken, and one once it has stood whole for half a second
// ends it with the "PING"; held fast mode runs through the messages without one; the skip input ends the conversation,
// and the window draws nothing once the preparation begins.
TEST_F(ConversationPlayTest, AdvanceFastAndSkip)
{
    EXPECT_GE(Plays("BGM/Conversation01.ogg"), 1);
    EXPECT_EQ(Plays("SoundEffect/Conversation/Tavel_F20_0_01.ogg"), 1);
    const std::u16string first = game->GetConversationView().text;
    Recorder()->ClearSounds();
    Click();
    EXPECT_EQ(game->GetConversationView().speaker, u"タヴェル");
    ASSERT_TRUE(RunUntil([&] { return game->GetConversationView().waiting; }));
    EXPECT_EQ(game->GetConversationView().images.size(), 2u);  // Tavel and the left window, once each
    EXPECT_EQ(DrawsOf("ConversationUI_Desc_PC_Jp.png").size(), 1u);
    Frames(28);
    Click();
    EXPECT_EQ(Plays(kPing), 0);
    Frames(2);
    Click();
    EXPECT_EQ(Plays(kPing), 1);
    EXPECT_EQ(Plays("SoundEffect/Conversation/Door.ogg"), 1);
    ASSERT_TRUE(RunUntil([&] { return game->GetConversationView().speaker == u"クエンビー"; }));

    Recorder()->ClearSounds();
    Recorder()->SetKey(Keys::LeftControl, true);
    ASSERT_TRUE(RunUntil([&] { return game->GetConversationView().speaker == u"ナレーション"; }));
    Recorder()->SetKey(Keys::LeftControl, false);
    EXPECT_EQ(Plays(kPing), 0);

    PressKey(Keys::S);
    ASSERT_TRUE(RunUntil([&] { return GameWorld().phase == kStatePreparation; }));
    Frame();
    EXPECT_TRUE(DrawsOf("ConversationUI_Window_Center.png").empty());
    EXPECT_TRUE(DrawsOf("ConversationUI_Window_Left.png").empty());
}

// Held fast-forward runs several conversation updates a frame: a music change in any of them is
// played, so that chapter 6's conversation, whose boss music starts after its second message,
// ends under that music, by the keyboard's key and the pad's button alike.
class FastConversationMusicTest : public OverlayBattleTest, public testing::WithParamInterface<bool> {};

TEST_P(FastConversationMusicTest, AMusicChangeMidWayIsPlayed)
{
    const bool pad = GetParam();
    ShowGame(u'F', 6, 0);
    ASSERT_TRUE(
        RunUntil([&] { return GameWorld().phase == kStateConversation && !game->GetConversationView().text.empty(); }));
    Recorder()->ClearSounds();
    if (pad) {
        UseGamepad();
        Recorder()->SetJoystickButton(8, true);
    } else {
        Recorder()->SetKey(Keys::LeftControl, true);
    }
    ASSERT_TRUE(RunUntil([&] { return GameWorld().phase != kStateConversation; }));
    EXPECT_EQ(Plays("BGM/Boss01.ogg"), 1);
}

INSTANTIATE_TEST_SUITE_P(KeyboardAndPad, FastConversationMusicTest, testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "Pad" : "Keyboard"); });

}  // namespace
}  // namespace Kw::Game::test
