// The message box, the lost-connection scene and the staff roll.
#include <algorithm>

#include "MenuTestSupport.h"
#include "data/CreditsTable.h"
#include "menu/Credits.h"
#include "menu/DisconnectedNetwork.h"
#include "menu/Title.h"
#include "widgets/NewsLayer.h"

namespace MenuTest {
namespace {

using Kw::Scenes::NewsLayer;

// Counts how often a shown box reports its closing. The count runs on from one Show to the next,
// so a test that shows several boxes sets it back to 0 itself.
class NewsLayerTest : public MenuFixture {
protected:
    // Adds the box to whichever scene is current, so a scene must already be running. One frame is
    // run before returning, so its texts can be looked up in the recorder at once.
    std::shared_ptr<NewsLayer> Show(const std::u16string& message)
    {
        auto layer = Kw::Scenes::ShowMessageLayer();
        layer->message = message;
        eng::Engine::GetCurrentScene()->AddLayer(layer);
        layer->onClose = [this] { ++closed; };
        Frame();
        return layer;
    }

    // Finds a text by its whole string, line breaks included, and gives null when it was not
    // drawn. The pointer leads into the recorder's list for the last frame, so read it before
    // running another.
    const eng::core::DrawRecord* TextDraw(const std::u16string& text) const
    {
        for (const auto& draw : Recorder().GetDraws()) {
            if (draw.kind == eng::core::DrawRecord::Kind::Text && draw.text == text) {
                return &draw;
            }
        }
        return nullptr;
    }

    int closed = 0;
};

TEST_F(NewsLayerTest, ClosesOnRightClickPadNineAndEscapeOnly)
{
    StartOnPlainScene();
    // The pad stays connected for the whole table, so the key and mouse rows are also tried with a
    // pad present.
    Recorder().SetJoystickConnected(true);
    struct Case {
        const char* input;
        std::function<void()> give;
        bool closes;
    };
    const Case cases[] = {
        {"Enter", [this] { Press(Keys::Enter); }, false},
        {"left click", [this] { Click(0); }, false},
        {"pad 7", [this] { PressPad(7); }, false},
        {"right click", [this] { Click(1); }, true},
        {"pad 9", [this] { PressPad(9); }, true},
        {"Escape", [this] { Press(Keys::Escape); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        closed = 0;
        const auto layer = Show(u"お知らせ");
        c.give();
        // The input itself has already taken two frames. Three more leave room for a late closing
        // and for a second call of onClose, which would make the count 2.
        Frame(3);
        EXPECT_EQ(closed, c.closes ? 1 : 0);
        EXPECT_EQ(layer->HasScene(), !c.closes);
        if (!c.closes) {
            EXPECT_TRUE(IsDrawn(u"お知らせ"));
            // A box that ignored its input is removed by hand, so that the next row's input meets
            // only its own box. The count this may change is zeroed at the top of the loop.
            layer->Dispose();
            Frame();
        }
    }
}

TEST_F(NewsLayerTest, CentresTheWholeMessageAndHintsByTheInputInUse)
{
    StartOnPlainScene();
    const std::u16string message = u"一行目の長いお知らせです。\n二行目";
    Show(message);
    const auto font = eng::LoadFont(u"Font/ConversationUI.aff");
    const auto size = font->CalcTextureSize(message, eng::core::WritingDirection::Horizontal);
    // Two lines must measure taller than one; otherwise the centring below could pass with only a
    // single line measured.
    ASSERT_GT(size.Y, font->CalcTextureSize(u"二行目", eng::core::WritingDirection::Horizontal).Y);
    const auto* draw = TextDraw(message);
    ASSERT_NE(draw, nullptr);
    // The box centres on (480, 270), and the draw position is the text's top left corner: a text
    // 200 wide and 60 high would start at (380, 240).
    EXPECT_FLOAT_EQ(draw->positions[0].X, 480 - size.X / 2.0f);
    EXPECT_FLOAT_EQ(draw->positions[0].Y, 270 - size.Y / 2.0f);
    EXPECT_TRUE(IsDrawn(u"右クリックで閉じる。"));

    Recorder().SetJoystickConnected(true);
    Frame();  // the shell samples it
    Show(u"パッド");
    EXPECT_TRUE(IsDrawn(u"×で閉じる。"));
}

TEST_F(NewsLayerTest, TheLostConnectionStopsTheMusicAndReturnsToTheTitleWhenClosed)
{
    StartOnPlainScene();
    PlayBGM(u"BGM/Title.ogg", 0, 1);
    // The id is kept before the scene changes, because stopping the music sets the current one
    // back to -1 and the Stop record has to be matched with the old one.
    const int32_t music = CurrentBGM().playId;
    // With the list emptied here, the first record must be the Stop, ahead of any sound the new
    // scene starts.
    Recorder().ClearSounds();
    eng::Engine::ChangeScene(Kw::Scenes::MakeDisconnectedNetworkScene(), true);
    Frame(2);
    EXPECT_FALSE(CurrentBGM().source);
    EXPECT_EQ(CurrentBGM().playId, -1);
    const auto& sounds = Recorder().GetSounds();
    ASSERT_FALSE(sounds.empty());
    EXPECT_EQ(sounds[0].kind, eng::core::SoundRecord::Kind::Stop);
    EXPECT_EQ(sounds[0].id, music);
    EXPECT_TRUE(IsDrawn(Kw::Scenes::DisconnectedNetwork::kMessage));

    // Enter leaves the message open, so no next scene may be pending until Escape closes it.
    Press(Keys::Enter);
    EXPECT_EQ(eng::Engine::GetNextScene(), nullptr);
    Press(Keys::Escape);
    EXPECT_NE(std::dynamic_pointer_cast<Kw::Scenes::Title>(eng::Engine::GetNextScene()), nullptr);
}

TEST_F(NewsLayerTest, TheStaffRollRisesItsHeightAndAsksForTheTitleOnceAtUpdate3601)
{
    StartOn(Kw::Scenes::MakeCreditsScene);
    // StartOn has run only the frame that sets the scene up, so the music is started before the
    // first update.
    EXPECT_EQ(TakePlayedPaths(), std::vector<std::string>{"BGM/Ending.ogg"});
    const int32_t ending = CurrentBGM().playId;
    // The column is measured from the same text and font as the scene uses, so the expected end
    // position follows when names are added.
    const auto names = ::Credits::BuildNameText();
    const auto font = eng::LoadFont(u"Font/ConversationUI.aff");
    const float height = static_cast<float>(font->CalcTextureSize(names, eng::core::WritingDirection::Horizontal).Y);

    for (int update = 1; update <= Kw::Scenes::CreditsLayer::kDuration; ++update) {
        Frame();
        ASSERT_EQ(eng::Engine::GetNextScene(), nullptr) << "update " << update;
    }
    // Emptied just before the last update, so a fade that began earlier would not be counted.
    Recorder().ClearSounds();
    Frame();  // update 3601: the counter has reached 3600
    const auto title = eng::Engine::GetNextScene();
    ASSERT_NE(std::dynamic_pointer_cast<Kw::Scenes::Title>(title), nullptr);
    const auto* column = TextDraw(names);
    ASSERT_NE(column, nullptr);
    // At the end the column's top lies its own height above the screen's edge: a column 1200 high
    // ends at Y -1200, with its last line just out of sight.
    EXPECT_NEAR(column->positions[0].Y, -height, 0.05f);
    EXPECT_FLOAT_EQ(column->positions[0].X, 460);
    const auto& sounds = Recorder().GetSounds();
    const bool fades = std::any_of(sounds.begin(), sounds.end(), [ending](const auto& record) {
        return record.kind == eng::core::SoundRecord::Kind::FadeOut && record.id == ending && record.value == 1.0f;
    });
    EXPECT_TRUE(fades);

    // While the change runs, the pending scene must stay the same object; a second request would
    // put another Title there. The limit of 60 frames keeps a change that never ends from hanging
    // the test.
    for (int frame = 0; frame < 60 && eng::Engine::GetNextScene() != nullptr; ++frame) {
        Frame();
        ASSERT_TRUE(eng::Engine::GetNextScene() == nullptr || eng::Engine::GetNextScene() == title);
    }
    EXPECT_EQ(eng::Engine::GetCurrentScene(), title);
}

}  // namespace
}  // namespace MenuTest
