// The story stage select on the headless engine: the screen a save opens on, rows, stars, times,
// pages, the blocked first frames, the notices, the edit screens and the start of a stage.
#include <filesystem>
#include <functional>
#include <tuple>

#include "CoverTable.h"
#include "MenuTestSupport.h"
#include "StageSelectTestSupport.h"
#include "StderrCapture.h"
#include "base/TextConversion.h"
#include "data/StageKey.h"
#include "data/TextTable.h"
#include "menu/SelectLayer.h"
#include "menu/StageSelect.h"
#include "menu/Title.h"
#include "widgets/NewsLayer.h"

namespace MenuTest {
namespace {

using Kw::Scenes::StageSelect;
using Kw::Scenes::StageSelect_Layer;

class StageSelectTest : public MenuFixture {
protected:
    void TearDown() override
    {
        Kw::Scenes::SetStoryStarter({});
        Kw::Scenes::SetLeftOverGameCloser({});
        MenuFixture::TearDown();
    }

    // The save as a new game has it, for the test to change before the screen opens.
    SaveData& Save()
    {
        if (!shell) {
            StartOnPlainScene();
            LoadDemoTexts();
            auto& save = SaveData::Instance();
            const auto path = save.Path();
            save = SaveData();
            save.SetPath(path);
            save.messageNotices.clear();  // a new save's first notice, shown where a test asks for it
        }
        return SaveData::Instance();
    }
    StageRecord& Open(char16_t route, int32_t chapter, int32_t difficulty, bool cleared = false)
    {
        auto& record = Save().stageRecords[StageKey::Make(route, chapter, difficulty)];
        record.unlockMask = StageRecord::kAvailableMask;
        record.cleared = cleared;
        return record;
    }
    void OpenChapters(int32_t count)
    {
        for (int32_t chapter = 1; chapter <= count; ++chapter) {
            Open(u'F', chapter, 1, true);
        }
    }

    // Opens the stage select on the save; `wait` runs past the frames without input.
    std::shared_ptr<StageSelect> Enter(bool wait = true)
    {
        Save();
        scene = Kw::Scenes::MakeStageSelectScene();
        eng::Engine::ChangeScene(scene, true);
        Frame();
        if (wait) {
            Frame(StageSelect::kBlockedFrames + 3);
        }
        TakePlays();
        TakeWrite();
        return scene;
    }
    const StageSelect_Layer& Layer() const { return *scene->GetLayer(); }
    // The sounds of this frame's actions, without the cursor's.
    std::vector<std::string> TakeActionSounds()
    {
        auto paths = TakePlayedPaths();
        std::erase(paths, "SoundEffect/GameUI/CursorIn.wav");
        return paths;
    }
    bool TakeWrite() const
    {
        std::error_code error;
        return std::filesystem::remove(scratch.Path() / "SaveData.dat", error);
    }
    // The chapters whose rows are open, and the row selected (-1 none).
    std::vector<std::u16string> RowNames() const
    {
        std::vector<std::u16string> names;
        for (int32_t i = 0; i < StageSelect_Layer::kRowsPerPage; ++i) {
            if (Layer().GetRow(i).button->enabled) {
                names.push_back(Layer().GetRow(i).name->GetText());
            }
        }
        return names;
    }
    int32_t SelectedRow() const
    {
        for (int32_t i = 0; i < StageSelect_Layer::kRowsPerPage; ++i) {
            if (Layer().GetRow(i).button->IsSelected()) {
                return i;
            }
        }
        return -1;
    }
    // The looks the row's star slots show: 'F' full, 'H' half, 'E' empty, '-' none, '?' several.
    std::string Stars(int32_t row) const
    {
        std::string stars;
        for (const auto& slot : Layer().GetRow(row).stars) {
            std::string shown;
            for (size_t look = 0; look < slot.size(); ++look) {
                if (slot[look]->GetIsDrawn()) {
                    shown += "FEH"[look];
                }
            }
            stars += shown.empty() ? '-' : shown.size() == 1 ? shown[0] : '?';
        }
        return stars;
    }
    bool Shown(const char16_t* button) const
    {
        const auto found = Layer().GetButton(button);
        return found && found->GetIsDrawn() && found->enabled;
    }
    std::u16string StageName(int32_t chapter) const { return TextTable::Instance().GetStageName(u'F', chapter); }
    // Enters on route F at the saved difficulty and chapter, with the gamepad connected; the stages
    // a confirm starts go to `starts` (none starts).
    void EnterOnChapter(int32_t difficulty, int32_t chapter)
    {
        Save().lowResultNoticed = true;
        Save().selectedRoute = u'F';
        Save().selectedDifficulty = difficulty;
        Save().selectedChapter = chapter;
        starts.clear();
        Kw::Scenes::SetStoryStarter([this](const Kw::Scenes::StoryStage& stage) {
            starts.push_back(stage);
            return std::shared_ptr<eng::Scene>();
        });
        Enter();
        Recorder().SetJoystickConnected(true);
        EXPECT_EQ(Layer().GetStageTitle().GetText(), StageName(chapter));
    }

    std::shared_ptr<StageSelect> scene;
    std::vector<Kw::Scenes::StoryStage> starts;
};

TEST_F(StageSelectTest, ANewSaveOpensOnTheFirstStageWithEverythingElseLocked)
{
    Save().messageNotices = {0};
    Enter();
    EXPECT_NE(std::dynamic_pointer_cast<Kw::Scenes::NewsLayer>(scene->GetLayers().back()), nullptr);
    Frame();
    EXPECT_TRUE(IsDrawn(scene->GetModel()->GetMenuText(0)));
    Press(Keys::Escape);
    Frame(2);
    EXPECT_EQ(RowNames(), std::vector<std::u16string>{StageName(1)});
    EXPECT_EQ(SelectedRow(), 0);
    EXPECT_EQ(Stars(0), "EEE");
    EXPECT_EQ(Stars(1), "---");
    EXPECT_EQ(Layer().GetPageText().GetText(), u"1/1");
    for (const auto* hidden : {u"SelectPageLeft", u"SelectPageRight", u"SelectDiffL", u"SelectDiffR", u"Root_F",
                               u"Root_T", u"SelectChara", u"SelectTrap", u"ReinforceChara", u"ReinforceTrap"}) {
        EXPECT_FALSE(Shown(hidden)) << RTS::Utf16ToUtf8String(hidden);
    }
    EXPECT_TRUE(Layer().GetFixedMark().GetIsDrawn());
    EXPECT_EQ(Layer().GetHeroineIconPath(), u"UI/StageSelectIcon/StageSelectIcon_Tavel.png");
    EXPECT_EQ(Layer().GetTrapIconPath(0), u"UI/StageSelectIcon/StageSelectIcon_AttackingFloor.png");
    EXPECT_EQ(Layer().GetTrapIconPath(1), u"UI/StageSelectIcon/StageSelectIcon_Trap.png");
    EXPECT_EQ(Layer().GetDescriptionPath(), u"UI/Desc/Desc_StageF01.png");
    EXPECT_TRUE(Layer().GetUnclearedMark(0).GetIsDrawn());
    EXPECT_FALSE(Layer().GetUnclearedMark(1).GetIsDrawn());
    EXPECT_TRUE(IsDrawn(StageName(1)));
}

TEST_F(StageSelectTest, AClosedChapterHidesEveryLaterOne)
{
    for (const int32_t chapter : {1, 2, 3, 5}) {
        Open(u'F', chapter, 1, true);
    }
    Enter();
    EXPECT_EQ(RowNames(), (std::vector<std::u16string>{StageName(1), StageName(2), StageName(3)}));
    EXPECT_EQ(Stars(3), "---");
}

TEST_F(StageSelectTest, StarsScoresAndTimesOfTheHeroineThatPlays)
{
    Save().selectedHeroine = 5;
    Open(u'F', 1, 1, true);
    auto& two = Open(u'F', 2, 1, true);
    two.bestRank = 3;
    two.heroineBests = {{5, {1, 0, 216000}}};
    auto& three = Open(u'F', 3, 1, true);
    three.bestRank = 2;
    three.heroineBests = {{5, {2, 1500, 216001}}};
    auto& four = Open(u'F', 4, 1, true);  // won by another heroine only
    four.bestRank = 2;
    four.bestScore = 800;
    four.bestTicks = 3000;
    four.heroineBests = {{8, {2, 800, 3000}}};
    Open(u'F', 5, 1);
    Save().selectedChapter = 2;
    Enter();
    EXPECT_EQ(Stars(0), "EEE");
    EXPECT_EQ(Stars(1), "FHH");
    EXPECT_EQ(Stars(2), "FFE");
    EXPECT_EQ(Layer().GetScoreValue().GetText(), u"0");  // won with a score of 0
    EXPECT_EQ(Layer().GetTimeValue().GetText(), u"3600");
    EXPECT_FALSE(Layer().GetFixedMark().GetIsDrawn());
    EXPECT_EQ(Layer().GetHeroineIconPath(), u"UI/StageSelectIcon/StageSelectIcon_Frimble.png");

    Press(Keys::S);
    EXPECT_EQ(SelectedRow(), 2);
    EXPECT_EQ(Layer().GetScoreValue().GetText(), u"1500");
    EXPECT_EQ(Layer().GetTimeValue().GetText(), u"???");
    for (const char* row : {"won by another heroine", "open, never won"}) {
        SCOPED_TRACE(row);
        Press(Keys::S);
        EXPECT_EQ(Layer().GetScoreValue().GetText(), u"???");
        EXPECT_EQ(Layer().GetTimeValue().GetText(), u"???");
    }
    EXPECT_EQ(Stars(3), "HHE");
}

TEST_F(StageSelectTest, TheAnyHeroineShowsThePlayerIcon)
{
    Open(u'F', 1, 1, true);
    Save().selectedHeroine = KwM::Scenes::StageSelectModel::kAnyHeroine;
    Enter();
    EXPECT_EQ(Layer().GetHeroineIconPath(), u"UI/StageSelectIcon/StageSelectIcon_Player.png");
}

TEST_F(StageSelectTest, PagesOfTenWrapAround)
{
    OpenChapters(23);
    Enter();
    EXPECT_EQ(Layer().GetPageText().GetText(), u"1/3");
    EXPECT_TRUE(Shown(u"SelectPageLeft"));
    Press(Keys::A);
    EXPECT_EQ(Layer().GetPageText().GetText(), u"3/3");
    EXPECT_EQ(RowNames(), (std::vector<std::u16string>{StageName(21), StageName(22), StageName(23)}));
    EXPECT_EQ(TakeActionSounds(), std::vector<std::string>{"SoundEffect/GameUI/EnterMicro.wav"});
    Press(Keys::D);
    EXPECT_EQ(Layer().GetPageText().GetText(), u"1/3");
}

TEST_F(StageSelectTest, TheSavedChapterOpensOnItsPageAndRow)
{
    OpenChapters(23);
    Save().selectedChapter = 14;
    Enter();
    EXPECT_EQ(Layer().GetCurrentPage(), 1);
    EXPECT_EQ(SelectedRow(), 3);
    EXPECT_EQ(Layer().GetStageTitle().GetText(), StageName(14));
}

// A saved chapter beyond the open ones (or a route without an open chapter) must not divide by a
// page count of zero.
TEST_F(StageSelectTest, ARouteWithoutOpenChaptersHasOneEmptyPage)
{
    Save().selectedRoute = u'T';
    Save().selectedChapter = 40;
    Save().selectedDifficulty = 3;
    Enter();
    EXPECT_EQ(Layer().GetPageCount(), 1);
    EXPECT_EQ(Layer().GetPageText().GetText(), u"1/1");
    EXPECT_TRUE(RowNames().empty());
    EXPECT_EQ(SelectedRow(), -1);
}

TEST_F(StageSelectTest, NoInputActsDuringTheFirstFrames)
{
    Enter(false);
    Recorder().SetJoystickConnected(true);
    Press(Keys::Escape);
    PressPad(9);
    Click(0);
    Frame(StageSelect::kBlockedFrames - 8);
    EXPECT_EQ(eng::Engine::GetCurrentScene(), scene);
    EXPECT_TRUE(scene->HasOverlay());
    Frame(4);
    EXPECT_FALSE(scene->HasOverlay());
    Press(Keys::Escape);
    EXPECT_EQ(TakeActionSounds().at(0), "SoundEffect/GameUI/EnterTitle.wav");
    Frame(90);
    EXPECT_NE(std::dynamic_pointer_cast<Kw::Scenes::Title>(eng::Engine::GetCurrentScene()), nullptr);
    EXPECT_FALSE(TakeWrite());
}

// The frame right after a notice closes is where an input could slip under the notices: the next
// one is up by then, and after the last the lists are saved empty before the screen takes a key.
TEST_F(StageSelectTest, NoticesComeOneAtATimeAndAreSavedAsTheLastCloses)
{
    Save().newHeroineNotices = {8};
    Save().newTrapNotices = {11};
    Save().messageNotices = {7};
    int32_t started = 0;
    Kw::Scenes::SetStoryStarter([&](const Kw::Scenes::StoryStage&) {
        ++started;
        return std::shared_ptr<eng::Scene>();
    });
    Enter();
    const std::u16string expected[] = {scene->GetModel()->GetCharacterRewardText(8),
                                       scene->GetModel()->GetTrapRewardText(11), scene->GetModel()->GetMenuText(7)};
    const auto closeThenPress = [this](Keys next) {
        Recorder().SetKey(Keys::Escape, true);
        Frame();
        Recorder().SetKey(Keys::Escape, false);
        Recorder().SetKey(next, true);
        Frame();
        Recorder().SetKey(next, false);
        Frame();
    };
    for (size_t i = 0; i + 1 < std::size(expected); ++i) {
        Frame();
        EXPECT_TRUE(IsDrawn(expected[i])) << RTS::Utf16ToUtf8String(expected[i]);
        closeThenPress(i == 0 ? Keys::Enter : Keys::Escape);
        EXPECT_EQ(started, 0);
        EXPECT_FALSE(TakeWrite());
        EXPECT_EQ(eng::Engine::GetCurrentScene(), scene);
        EXPECT_TRUE(IsDrawn(expected[i + 1])) << RTS::Utf16ToUtf8String(expected[i + 1]);
    }
    closeThenPress(Keys::Enter);
    EXPECT_EQ(started, 1);  // the screen takes the frame after the last notice
    EXPECT_TRUE(Save().newHeroineNotices.empty());
    EXPECT_TRUE(Save().newTrapNotices.empty());
    EXPECT_TRUE(Save().messageNotices.empty());
    EXPECT_EQ(SelectedRow(), 0);
}

TEST_F(StageSelectTest, WithoutNoticesNothingIsSaved)
{
    Enter();
    Frame(10);
    EXPECT_FALSE(TakeWrite());
}

TEST_F(StageSelectTest, RouteAndDifficultyButtonsFollowTheUnlocks)
{
    OpenChapters(3);
    Open(u'F', 1, 2);
    Open(u'T', 1, 1);
    Save().lowResultNoticed = true;
    Save().hardUnlockNoticed = true;
    Enter();
    Recorder().SetJoystickConnected(true);
    EXPECT_TRUE(Shown(u"Root_T"));
    EXPECT_FALSE(Shown(u"Root_F"));
    PressPad(12);
    EXPECT_EQ(Layer().GetModel().Route(), u'T');
    EXPECT_EQ(TakeActionSounds(), std::vector<std::string>{"SoundEffect/GameUI/EnterMicro.wav"});
    EXPECT_TRUE(Shown(u"Root_F"));
    EXPECT_EQ(RowNames(), std::vector<std::u16string>{TextTable::Instance().GetStageName(u'T', 1)});
    PressPad(13);
    EXPECT_EQ(Layer().GetModel().Route(), u'F');
    const std::pair<int32_t, size_t> steps[] = {{10, 1}, {11, 3}, {11, 1}};  // easy, normal, hard
    int32_t difficulty = 0;
    for (const auto& [padButton, rows] : steps) {
        PressPad(padButton);
        EXPECT_EQ(Layer().GetModel().Difficulty(), difficulty++);
        EXPECT_EQ(RowNames().size(), rows);
    }
}

// A change of route or difficulty by the gamepad leaves the cursor on its row, which holds another
// chapter now (or none): the description follows it, and a confirm starts what it describes.
TEST_F(StageSelectTest, AfterAPadChangeOfRouteOrDifficultyTheDescriptionIsWhatAConfirmStarts)
{
    struct Case {
        int32_t savedChapter;
        int32_t padButton;
        char16_t route;
        int32_t chapter;
        int32_t difficulty;
    };
    const Case cases[] = {
        {21, 10, u'F', 1, 0},  // to easy, whose page 1 starts with chapter 1
        {21, 12, u'T', 1, 1},  // to route T
        {23, 10, u'F', 1, 0},  // to easy, which has no third row: up to its last open row
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.savedChapter << " pad " << c.padButton);
        Save().stageRecords.clear();
        OpenChapters(23);
        Open(u'F', 1, 0);
        Open(u'T', 1, 1);
        EnterOnChapter(1, c.savedChapter);
        PressPad(c.padButton);
        EXPECT_EQ(Layer().GetStageTitle().GetText(), TextTable::Instance().GetStageName(c.route, c.chapter));
        PressPad(7);
        ASSERT_EQ(starts.size(), 1u);
        EXPECT_EQ(starts[0].route, c.route);
        EXPECT_EQ(starts[0].chapter, c.chapter);
        EXPECT_EQ(starts[0].difficulty, c.difficulty);
    }
}

// A change of difficulty, by the gamepad or a click, keeps the chapter under the cursor where it
// is open on the new difficulty too (on its own page), and a confirm starts it there.
TEST_F(StageSelectTest, ADifficultyChangeKeepsTheChapterThatIsOpenOnBoth)
{
    struct Case {
        int32_t savedChapter;
        int32_t savedDifficulty;
        int32_t padButton;  // 0: a click on the button
        int32_t chapter;
        int32_t difficulty;
    };
    const Case cases[] = {
        {14, 1, 10, 14, 0},  // normal to easy by the pad, page 2
        {14, 1, 0, 14, 0},   // the same by a click on the left arrow
        {14, 0, 11, 14, 1},  // easy to normal
        {21, 1, 10, 1, 0},   // closed on easy: its first page, whose first row is chapter 1
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.savedChapter << " pad " << c.padButton);
        Save().stageRecords.clear();
        for (int32_t chapter = 1; chapter <= 20; ++chapter) {
            Open(u'F', chapter, 0, true);
        }
        OpenChapters(23);
        EnterOnChapter(c.savedDifficulty, c.savedChapter);
        if (c.padButton != 0) {
            PressPad(c.padButton);
        } else {
            const auto left = Layer().GetLayout().Button(u"SelectDiffL");
            ASSERT_TRUE(left);
            MoveMouse(left->GetPosition().X + 5, left->GetPosition().Y + 5);
            Click(0);
        }
        ASSERT_EQ(Layer().GetModel().Difficulty(), c.difficulty);
        EXPECT_EQ(Layer().GetStageTitle().GetText(), StageName(c.chapter));
        EXPECT_EQ(SelectedRow(), (c.chapter - 1) % StageSelect_Layer::kRowsPerPage);
        PressPad(7);
        ASSERT_EQ(starts.size(), 1u);
        EXPECT_EQ(starts[0].chapter, c.chapter);
        EXPECT_EQ(starts[0].difficulty, c.difficulty);
        Press(Keys::Escape);  // the message of the stage that did not start
    }
}

// The pointer leaving the rows (a click beside them) leaves the row selected for Enter; the pointer
// on another row takes the one selection.
TEST_F(StageSelectTest, TheRowStaysSelectedUntilAnotherTakesIt)
{
    OpenChapters(3);
    std::vector<int32_t> started;
    Kw::Scenes::SetStoryStarter([&](const Kw::Scenes::StoryStage& stage) {
        started.push_back(stage.chapter);
        return std::shared_ptr<eng::Scene>();
    });
    Enter();
    ASSERT_EQ(SelectedRow(), 0);
    MoveMouse(500, 300);
    Click(0);
    EXPECT_EQ(SelectedRow(), 0);
    EXPECT_EQ(Layer().GetStageTitle().GetText(), StageName(1));
    Press(Keys::Enter);
    EXPECT_EQ(started, std::vector<int32_t>{1});
    Press(Keys::Escape);  // the message of the stage that did not start

    const auto& third = *Layer().GetRow(2).button;
    const auto middle = eng::Add(third.GetPosition(), eng::Scale(third.GetButtonSize(), 0.5f));
    MoveMouse(middle.X, middle.Y);
    Frame();
    MoveMouse(500, 300);
    Frame();
    int32_t selected = 0;
    for (int32_t i = 0; i < StageSelect_Layer::kRowsPerPage; ++i) {
        selected += Layer().GetRow(i).button->IsSelected() ? 1 : 0;
    }
    EXPECT_EQ(selected, 1);
    EXPECT_EQ(SelectedRow(), 2);
    EXPECT_FALSE(Layer().GetRow(0).hover->GetIsDrawn());
    EXPECT_EQ(Layer().GetStageTitle().GetText(), StageName(3));
}

TEST_F(StageSelectTest, EditButtonsOpenTheirScreensOnceUnlockedAndRefreshTheLoadout)
{
    for (int32_t chapter = 1; chapter <= 8; ++chapter) {
        Open(u'F', chapter, 0, true);
        Open(u'F', chapter, 1, true);
    }
    Save().unlockedHeroines = {0, 5, 8};
    Enter();
    EXPECT_TRUE(Shown(u"SelectChara"));
    EXPECT_TRUE(Layer().GetLayout().Picture(u"HotKey_SelectChara") != nullptr);
    EXPECT_FALSE(Layer().GetLayout().Picture(u"HotKey_SelectChara")->GetIsDrawn());  // keyboard prompts
    Recorder().SetJoystickConnected(true);
    PressPad(4);
    EXPECT_EQ(TakeActionSounds(), std::vector<std::string>{"SoundEffect/GameUI/EnterMini.wav"});
    const auto layers = scene->GetLayers();
    ASSERT_NE(std::dynamic_pointer_cast<Kw::Common::SelectPlayerLayer>(layers.back()), nullptr);
    Press(Keys::Escape);  // the edit screen goes back, the stage select stays
    Frame(2);
    EXPECT_EQ(eng::Engine::GetCurrentScene(), scene);
    EXPECT_EQ(scene->GetLayers().back(), scene->GetLayer());
}

// Each edit button opens with one chapter of route F at easy, whatever the difficulty played.
TEST_F(StageSelectTest, EachEditButtonOpensWithItsChapterAtEasy)
{
    const std::pair<int32_t, const char16_t*> openers[] = {
        {5, u"ReinforceTrap"}, {6, u"SelectTrap"}, {7, u"SelectChara"}, {8, u"ReinforceChara"}};
    for (const auto& [chapter, opened] : openers) {
        Save().stageRecords.clear();
        OpenChapters(1);
        Open(u'F', chapter, 0);
        Enter();
        for (const auto& [unused, button] : openers) {
            EXPECT_EQ(Shown(button), button == opened) << chapter << " " << RTS::Utf16ToUtf8String(button);
        }
    }
}

// A game that no battle runs (its loading scene never came) would refuse every later start: the
// stage select closes it once the scene that led there is gone, and looks no more after that.
TEST_F(StageSelectTest, TheGameNoBattleRunsIsClosedOnceTheScreenHasArrived)
{
    StderrCapture warnings;
    int looked = 0;
    Kw::Scenes::SetLeftOverGameCloser([&] {
        ++looked;
        return true;
    });
    Enter(false);
    EXPECT_EQ(looked, 0);  // the scene before is disposed at the end of the frame the change ends in
    Frame(3);
    EXPECT_EQ(looked, 1);
    Frame(StageSelect::kBlockedFrames);
    EXPECT_EQ(looked, 1);
    EXPECT_TRUE(warnings.Told("closed an offline game that no battle ran")) << warnings.Said();
}

TEST_F(StageSelectTest, StartingAStageSavesTheChoiceAndChangesToTheStartersScene)
{
    OpenChapters(3);
    std::vector<Kw::Scenes::StoryStage> started;
    const auto next = std::make_shared<eng::Scene>();
    Kw::Scenes::SetStoryStarter([&](const Kw::Scenes::StoryStage& stage) {
        started.push_back(stage);
        return next;
    });
    Enter();
    Press(Keys::S);
    Press(Keys::Enter);
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].route, u'F');
    EXPECT_EQ(started[0].chapter, 2);
    EXPECT_EQ(started[0].difficulty, 1);
    EXPECT_EQ(Save().selectedChapter, 2);
    EXPECT_TRUE(TakeWrite());
    EXPECT_TRUE(scene->HasOverlay());
    EXPECT_EQ(TakeActionSounds(), std::vector<std::string>{"SoundEffect/GameUI/EnterTitle.wav"});
    Frame(150);
    EXPECT_EQ(eng::Engine::GetCurrentScene(), next);
}

TEST_F(StageSelectTest, AStageThatCannotStartSaysSoAndStays)
{
    Kw::Scenes::SetStoryStarter([](const Kw::Scenes::StoryStage&) { return std::shared_ptr<eng::Scene>(); });
    Enter();
    Press(Keys::Enter);
    EXPECT_NE(std::dynamic_pointer_cast<Kw::Scenes::NewsLayer>(scene->GetLayers().back()), nullptr);
    Frame();
    EXPECT_TRUE(IsDrawn(u"ステージを開始できませんでした。"));
    Press(Keys::Escape);
    Frame();
    EXPECT_EQ(scene->GetLayers().back(), scene->GetLayer());
    Frame(60);
    EXPECT_EQ(eng::Engine::GetCurrentScene(), scene);
}

// Every reader of the stage select's input under each layer laid over it: the overlay that holds
// the input back and a notice take the keys and the pad's buttons, and the same input acts on the
// screen once nothing covers it.
struct StageSelectCover {
    const char* name;
    std::function<void(StageSelect&)> lay;  // null: nothing
};
struct StageSelectReader {
    const char* name;
    std::function<void(StageSelectTest&)> push;
};

class StageSelectCoverTest : public StageSelectTest, public testing::WithParamInterface<std::tuple<size_t, size_t>> {
public:
    using StageSelectTest::Press;
    using StageSelectTest::PressPad;
    using StageSelectTest::SelectedRow;
    std::vector<Kw::Scenes::StoryStage>& Starts() { return starts; }
};

const StageSelectCover kStageSelectCovers[] = {
    {"Nothing", nullptr},
    {"TheOverlay", [](StageSelect& scene) { scene.AddOverlay(); }},
    {"ANotice", [](StageSelect& scene) { scene.AddLayer(Kw::Scenes::ShowMessageLayer()); }},
};

const StageSelectReader kStageSelectReaders[] = {
    {"Enter", [](StageSelectTest& t) { static_cast<StageSelectCoverTest&>(t).Press(Keys::Enter); }},
    {"Pad7", [](StageSelectTest& t) { static_cast<StageSelectCoverTest&>(t).PressPad(7); }},
    {"S", [](StageSelectTest& t) { static_cast<StageSelectCoverTest&>(t).Press(Keys::S); }},
    {"Escape", [](StageSelectTest& t) { static_cast<StageSelectCoverTest&>(t).Press(Keys::Escape); }},
    {"Pad9", [](StageSelectTest& t) { static_cast<StageSelectCoverTest&>(t).PressPad(9); }},
};

TEST_P(StageSelectCoverTest, TheScreenReadsItsInputOnlyWhileNothingCoversIt)
{
    const auto& [coverIndex, readerIndex] = GetParam();
    const StageSelectCover& cover = kStageSelectCovers[coverIndex];
    OpenChapters(3);
    EnterOnChapter(1, 2);
    const int32_t row = SelectedRow();
    ASSERT_GE(row, 0);
    if (cover.lay) {
        cover.lay(*scene);
        Frame();
    }
    kStageSelectReaders[readerIndex].push(*this);
    // A start, a move of the row (looked at once the cover has gone, as a covered screen shows no
    // selection), or the way back to the title.
    const bool acted =
        !starts.empty() || eng::Engine::GetNextScene() != nullptr || (!cover.lay && SelectedRow() != row);
    EXPECT_EQ(acted, cover.lay == nullptr);
    if (cover.lay) {
        scene->DisposeOverlay();
        for (const auto& layer : scene->GetLayers()) {
            if (layer != scene->GetLayers().front()) {
                layer->Dispose();
            }
        }
        Frame(2);
        EXPECT_EQ(SelectedRow(), row);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryCover, StageSelectCoverTest, CoverTable::Rows(kStageSelectCovers, kStageSelectReaders),
                         CoverTable::Names(kStageSelectCovers, kStageSelectReaders));

}  // namespace
}  // namespace MenuTest
