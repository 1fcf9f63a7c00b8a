// The title: its grid under the keyboard and the gamepad, its descriptions, its ways out, and the
// snow that keeps falling behind the options screen.
#include <functional>
#include <tuple>

#include "CoverTable.h"
#include "MenuTestSupport.h"
#include "menu/Credits.h"
#include "menu/DisconnectedNetwork.h"
#include "menu/Logo.h"
#include "menu/OptionLayer.h"
#include "menu/SnowObject.h"
#include "menu/Title.h"
#include "widgets/NewsLayer.h"

namespace MenuTest {
namespace {

using Kw::Scenes::Title;

constexpr const char16_t* kNames[] = {u"Story", u"Online", u"Option", u"Exit"};
constexpr const char16_t* kStoryText = u"ストーリーモードです。\n一人でゲームを遊びます。";
constexpr const char16_t* kExitText = u"ゲームを終了します。";

class TitleTest : public MenuFixture {
protected:
    std::shared_ptr<Title> StartTitle(int32_t selected = Title::kNoButton)
    {
        title = StartOn([selected] { return Kw::Scenes::MakeTitleScene(selected); });
        Frame();
        TakePlays();
        return title;
    }

    std::u16string Selected() const
    {
        std::u16string selected;
        for (const char16_t* name : kNames) {
            if (title->GetLayout().Button(name)->IsSelected()) {
                selected += selected.empty() ? name : u"+" + std::u16string(name);
            }
        }
        return selected;
    }

    // The description texts drawn this frame.
    int DescriptionsDrawn() const
    {
        int drawn = 0;
        for (const auto& text : DrawnTexts()) {
            drawn += text.find(u"\n") != std::u16string::npos || text.ends_with(u"。") ? 1 : 0;
        }
        return drawn;
    }

    size_t SnowFlakes() const
    {
        size_t flakes = 0;
        for (const auto& object : title->GetLayer()->GetObjects()) {
            flakes += std::dynamic_pointer_cast<Kw::Scenes::SnowObject>(object) ? 1 : 0;
        }
        return flakes;
    }

    std::shared_ptr<Title> title;
};

TEST_F(TitleTest, TheFirstKeyPicksFromTheEndsOfTheGridAndShowsOneDescription)
{
    StartTitle();
    EXPECT_EQ(DescriptionsDrawn(), 0);
    Press(Keys::W);
    EXPECT_EQ(Selected(), u"Exit");
    EXPECT_TRUE(IsDrawn(kExitText));
    EXPECT_EQ(DescriptionsDrawn(), 1);
    EXPECT_EQ(TakePlayedPaths(), std::vector<std::string>{"SoundEffect/GameUI/CursorIn.wav"});

    Press(Keys::S);
    EXPECT_EQ(Selected(), u"Story");
    EXPECT_TRUE(IsDrawn(kStoryText));
    EXPECT_EQ(DescriptionsDrawn(), 1);
    Frame(5);  // the pointer now rests on the button, so the selection stays
    EXPECT_EQ(Selected(), u"Story");
}

TEST_F(TitleTest, TheStickMovesFromHalfItsTravel)
{
    StartTitle();
    Recorder().SetJoystickConnected(true);
    Frame();
    for (const float y : {0.4f, 0.0f, 0.5f}) {
        Recorder().SetJoystickAxis(1, y);
        Frame();
    }
    EXPECT_EQ(Selected(), u"Story");
    Recorder().SetJoystickAxis(1, 0.0f);
    Frame();
    Recorder().SetJoystickAxis(1, -1.0f);
    Frame();
    EXPECT_EQ(Selected(), u"Exit");
    PressPad(7);
    EXPECT_FALSE(Frame());
}

TEST_F(TitleTest, TheOptionsScreenSilencesTheTitleWhileTheSnowFalls)
{
    StartTitle();
    Press(Keys::W);
    Press(Keys::W);
    ASSERT_EQ(Selected(), u"Option");
    TakePlays();
    Press(Keys::Enter);
    EXPECT_EQ(TakePlayedPaths(), std::vector<std::string>{"SoundEffect/GameUI/EnterTitle.wav"});
    Frame();
    ASSERT_EQ(title->GetLayers().size(), 2u);
    EXPECT_EQ(Selected(), u"");
    EXPECT_EQ(DescriptionsDrawn(), 0);

    const size_t flakesBefore = SnowFlakes();
    size_t flakesMade = 0;
    for (int frame = 0; frame < 200; ++frame) {
        Press(frame % 2 == 0 ? Keys::W : Keys::S);
        flakesMade += SnowFlakes() > flakesBefore ? 1 : 0;
        EXPECT_EQ(Selected(), u"");
    }
    EXPECT_GT(flakesMade, 0u);
    EXPECT_TRUE(running);
}

TEST_F(TitleTest, StoryAndOnlineLeaveOnlyThroughAnInstalledMaker)
{
    StartTitle();
    Press(Keys::S);
    TakePlays();
    Press(Keys::Enter);
    EXPECT_EQ(eng::Engine::GetNextScene(), nullptr);
    EXPECT_TRUE(TakePlayedPaths().empty());
    for (const char16_t* name : kNames) {
        EXPECT_TRUE(title->GetLayout().Button(name)->enabled);
    }

    const auto lounge = std::make_shared<eng::Scene>();
    Kw::Scenes::SetOnlineLoungeMaker([lounge] { return lounge; });
    Press(Keys::S);
    TakePlays();
    Press(Keys::Enter);
    EXPECT_EQ(eng::Engine::GetNextScene(), lounge);
    EXPECT_EQ(TakePlayedPaths(), std::vector<std::string>{"SoundEffect/GameUI/EnterTitle.wav"});
    EXPECT_EQ(CurrentBGM().playId, -1);
    for (const char16_t* name : kNames) {
        EXPECT_FALSE(title->GetLayout().Button(name)->enabled);
    }
    Press(Keys::Enter);
    EXPECT_TRUE(TakePlayedPaths().empty());
}

// A click on Option and Enter in one frame both push the button under the pointer: the first push
// is the frame's way out, so one options screen opens.
TEST_F(TitleTest, AClickAndEnterInOneFrameOpenOneOptionsScreen)
{
    StartTitle();
    const auto option = title->GetLayout().Button(u"Option");
    const auto middle = eng::Add(option->GetPosition(), eng::Scale(option->GetButtonSize(), 0.5f));
    MoveMouse(middle.X, middle.Y);
    Frame();
    TakePlays();
    Recorder().SetMouseButton(0, true);
    Recorder().SetKey(Keys::Enter, true);
    Frame();
    Recorder().SetMouseButton(0, false);
    Recorder().SetKey(Keys::Enter, false);
    Frame();
    EXPECT_EQ(title->GetLayers().size(), 2u);
    EXPECT_EQ(TakePlayedPaths(), std::vector<std::string>{"SoundEffect/GameUI/EnterTitle.wav"});
}

TEST_F(TitleTest, ExitClosesTheGameAndARightClickDoesNothing)
{
    StartTitle();
    const auto exit = title->GetLayout().Button(u"Exit");
    const auto middle = eng::Add(exit->GetPosition(), eng::Scale(exit->GetButtonSize(), 0.5f));
    MoveMouse(middle.X, middle.Y);
    Click(1);
    EXPECT_TRUE(Frame());
    Click(0);
    EXPECT_FALSE(Frame());
}

// Back from the lounge (or the stage select), the button that led there is selected although the
// pointer rested off the buttons, and Enter pushes it at once.
TEST_F(TitleTest, BackFromAScreenItsButtonIsSelectedForEnter)
{
    StartTitle(Title::kOnline);
    const auto lounge = std::make_shared<eng::Scene>();
    Kw::Scenes::SetOnlineLoungeMaker([lounge] { return lounge; });
    Frame(5);
    EXPECT_EQ(Selected(), u"Online");
    EXPECT_EQ(DescriptionsDrawn(), 1);
    Press(Keys::Enter);
    EXPECT_EQ(eng::Engine::GetNextScene(), lounge);
}

// Every way to the title, each confirmed by Enter and by pad 7: a title the player comes back to
// has the button that led away selected, wherever the pointer rests, so that the confirm pushes
// it. Only the first title, after the logo, selects nothing: its first key picks from the ends.
class TitlePathTest : public TitleTest, public testing::WithParamInterface<std::tuple<size_t, bool>> {
public:
    using TitleTest::Frame;
    using TitleTest::MoveMouse;
    using TitleTest::Press;
    using TitleTest::PressPad;
    using TitleTest::Recorder;
    using TitleTest::StartOn;
    using TitleTest::StartTitle;
    std::shared_ptr<Title>& Current() { return title; }

    // Frames until the current scene is a title, which the test then looks at.
    void WaitForTitle(int frames)
    {
        for (int i = 0; i < frames && !std::dynamic_pointer_cast<Title>(eng::Engine::GetCurrentScene()); ++i) {
            Frame();
        }
        title = std::dynamic_pointer_cast<Title>(eng::Engine::GetCurrentScene());
        ASSERT_TRUE(title);
        Frame(40);  // the fade in, over which the scene left still shows
    }
    // The options opened by keys from a title with nothing selected, and closed by their own button.
    void OpenAndCloseOptions(const char16_t* button)
    {
        StartTitle();
        Press(Keys::W);
        Press(Keys::W);
        Press(Keys::Enter);
        Frame();
        ASSERT_EQ(title->GetLayers().size(), 2u);
        const auto options = std::dynamic_pointer_cast<Kw::Scenes::OptionLayer>(title->GetLayers().back());
        ASSERT_TRUE(options);
        MoveMouse(5, 5);  // off every button, as a keyboard player leaves it
        while (!options->GetLayout().Button(button)->IsSelected()) {
            Press(Keys::W);
        }
        Press(Keys::Enter);
        Frame(2);
        ASSERT_EQ(title->GetLayers().size(), 1u);
    }
};

// The middle of the title's Story button, where another screen's buttons may have left the pointer.
constexpr eng::Vector2DF kOnStory{190, 350};

struct TitlePath {
    const char* name;
    std::function<void(TitlePathTest&)> arrive;
    const char16_t* selected;  // empty: none
};

const TitlePath kTitlePaths[] = {
    {"FromTheLogo",
     [](TitlePathTest& test) {
         test.StartOn(Kw::Scenes::MakeLogoScene);
         test.MoveMouse(5, 5);
         test.WaitForTitle(200);
     },
     u""},
    {"BackFromTheStageSelect", [](TitlePathTest& test) { test.StartTitle(Title::kStory); }, u"Story"},
    {"BackFromTheLounge", [](TitlePathTest& test) { test.StartTitle(Title::kOnline); }, u"Online"},
    {"AfterTheStaffRoll",
     [](TitlePathTest& test) {
         test.StartOn(Kw::Scenes::MakeCreditsScene);
         test.MoveMouse(5, 5);
         test.WaitForTitle(Kw::Scenes::CreditsLayer::kDuration + 200);
     },
     u"Story"},
    {"AfterTheLostConnection",
     [](TitlePathTest& test) {
         test.StartOn(Kw::Scenes::MakeDisconnectedNetworkScene);
         test.MoveMouse(5, 5);
         test.Frame(5);
         test.Press(Keys::Escape);
         test.WaitForTitle(200);
     },
     u"Online"},
    {"AfterTheLostConnectionClosedByThePad",
     [](TitlePathTest& test) {
         test.StartOn(Kw::Scenes::MakeDisconnectedNetworkScene);
         test.MoveMouse(kOnStory.X, kOnStory.Y);  // where the lounge's pad moves left it
         TitlePathTest::Recorder().SetJoystickConnected(true);
         test.Frame(5);
         test.PressPad(9);
         test.WaitForTitle(200);
     },
     u"Online"},
    {"AfterTheLostConnectionWithThePointerOnStory",
     [](TitlePathTest& test) {
         test.StartOn(Kw::Scenes::MakeDisconnectedNetworkScene);
         test.MoveMouse(kOnStory.X, kOnStory.Y);
         test.Frame(5);
         test.Press(Keys::Escape);
         test.WaitForTitle(200);
     },
     u"Online"},
    {"AfterTheOptionsAreSaved", [](TitlePathTest& test) { test.OpenAndCloseOptions(u"Option_Save"); }, u"Option"},
    {"AfterTheOptionsAreClosed", [](TitlePathTest& test) { test.OpenAndCloseOptions(u"Option_Close"); }, u"Option"},
    {"AfterThePointerLeftStory",
     [](TitlePathTest& test) {
         test.StartTitle();
         const auto story = test.Current()->GetLayout().Button(u"Story");
         test.MoveMouse(story->GetPosition().X + 5, story->GetPosition().Y + 5);
         test.Frame();
         test.MoveMouse(5, 5);
         test.Frame(3);
     },
     u"Story"},
};

TEST_P(TitlePathTest, TheConfirmPushesTheButtonThatLedAway)
{
    const auto& [index, pad] = GetParam();
    const TitlePath& path = kTitlePaths[index];
    path.arrive(*this);
    ASSERT_TRUE(title);
    const auto stageSelect = std::make_shared<eng::Scene>();
    const auto lounge = std::make_shared<eng::Scene>();
    Kw::Scenes::SetStageSelectMaker([stageSelect] { return stageSelect; });
    Kw::Scenes::SetOnlineLoungeMaker([lounge] { return lounge; });
    EXPECT_EQ(Selected(), path.selected);
    EXPECT_EQ(DescriptionsDrawn(), *path.selected ? 1 : 0);
    if (pad) {
        Recorder().SetJoystickConnected(true);
        Frame();
        PressPad(7);
        Recorder().SetJoystickConnected(false);
    } else {
        Press(Keys::Enter);
    }
    const std::u16string selected = path.selected;
    const auto next = eng::Engine::GetNextScene();
    EXPECT_EQ(next == stageSelect, selected == u"Story");
    EXPECT_EQ(next == lounge, selected == u"Online");
    EXPECT_EQ(title->GetLayers().size() == 2u, selected == u"Option");
}

INSTANTIATE_TEST_SUITE_P(EveryPath, TitlePathTest,
                         testing::Combine(testing::Range<size_t>(0, std::size(kTitlePaths)), testing::Bool()),
                         [](const auto& info) {
                             return std::string(kTitlePaths[std::get<0>(info.param)].name) +
                                    (std::get<1>(info.param) ? "Pad" : "Keyboard");
                         });

// Every reader of the title's input under each screen laid over it: the options and a notice take
// the keys, the pad's buttons and the clicks, and the same input acts on the title once nothing
// covers it (the title opens with Story selected).
struct TitleCover {
    const char* name;
    std::function<std::shared_ptr<eng::Layer>()> make;  // null: nothing
};
struct TitleReader {
    const char* name;
    std::function<void(TitleTest&)> push;
    bool leaves;  // acting leaves for the stage select, else it moves the selection off Story
};

class TitleCoverTest : public TitleTest, public testing::WithParamInterface<std::tuple<size_t, size_t>> {
public:
    using TitleTest::Click;
    using TitleTest::MoveMouse;
    using TitleTest::Press;
    using TitleTest::PressPad;
    std::shared_ptr<Title>& Current() { return title; }
};

const TitleCover kTitleCovers[] = {
    {"Nothing", nullptr},
    {"TheOptions", [] { return Kw::Scenes::MakeOptionLayer(); }},
    {"ANotice", [] { return Kw::Scenes::ShowMessageLayer(); }},
};

const TitleReader kTitleReaders[] = {
    {"W", [](TitleTest& t) { static_cast<TitleCoverTest&>(t).Press(Keys::W); }, false},
    {"S", [](TitleTest& t) { static_cast<TitleCoverTest&>(t).Press(Keys::S); }, false},
    {"Enter", [](TitleTest& t) { static_cast<TitleCoverTest&>(t).Press(Keys::Enter); }, true},
    {"Pad7", [](TitleTest& t) { static_cast<TitleCoverTest&>(t).PressPad(7); }, true},
    {"ClickOnStory",
     [](TitleTest& t) {
         auto& test = static_cast<TitleCoverTest&>(t);
         const auto story = test.Current()->GetLayout().Button(u"Story");
         test.MoveMouse(story->GetPosition().X + 5, story->GetPosition().Y + 5);
         test.Click(0);
     },
     true},
};

TEST_P(TitleCoverTest, TheTitleReadsItsInputOnlyWhileNothingCoversIt)
{
    const auto& [coverIndex, readerIndex] = GetParam();
    const TitleCover& cover = kTitleCovers[coverIndex];
    const TitleReader& reader = kTitleReaders[readerIndex];
    StartTitle(Title::kStory);
    const auto stageSelect = std::make_shared<eng::Scene>();
    Kw::Scenes::SetStageSelectMaker([stageSelect] { return stageSelect; });
    Recorder().SetJoystickConnected(true);
    MoveMouse(5, 5);
    Frame(3);
    ASSERT_EQ(Selected(), u"Story");
    std::shared_ptr<eng::Layer> layer;
    if (cover.make) {
        layer = cover.make();
        title->AddLayer(layer);
        Frame();
    }
    reader.push(*this);
    const bool left = eng::Engine::GetNextScene() == stageSelect;
    if (layer) {
        MoveMouse(5, 5);
        layer->Dispose();
        Frame(2);
    }
    const bool acted = reader.leaves ? left : Selected() != u"Story";
    EXPECT_EQ(acted, cover.make == nullptr);
    EXPECT_FALSE(!reader.leaves && left);
}

INSTANTIATE_TEST_SUITE_P(EveryCover, TitleCoverTest, CoverTable::Rows(kTitleCovers, kTitleReaders),
                         CoverTable::Names(kTitleCovers, kTitleReaders));

TEST_F(TitleTest, TheInputHelpShowsOnlyOnceAGamepadWasSeen)
{
    StartTitle();
    EXPECT_EQ(title->GetLayout().Picture(u"Input_Description"), nullptr);
    EXPECT_NE(title->GetLayout().Picture(u"Background"), nullptr);
    EXPECT_EQ(title->GetLayout().Picture(u"Background")->GetDrawingPriority(), -10);

    Recorder().SetJoystickConnected(true);  // sampled by the shell in the next frame
    const auto next = Kw::Scenes::MakeTitleScene();
    eng::Engine::ChangeScene(next, true);
    Frame(2);
    EXPECT_NE(next->GetLayout().Picture(u"Input_Description"), nullptr);
}

}  // namespace
}  // namespace MenuTest
