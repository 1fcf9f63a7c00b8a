// The options screen: stepping and wrapping the values on a working copy, saving them to
// "Config.dat", dropping them on close, and a layout that lacks what the screen needs.
#include <filesystem>
#include <optional>

#include "MenuTestSupport.h"
#include "StderrCapture.h"
#include "base/BinaryWriter.h"
#include "data/FileBytes.h"
#include "data/PlayerNotices.h"
#include "menu/OptionLayer.h"
#include "widgets/NewsLayer.h"

namespace MenuTest {
namespace {

namespace fs = std::filesystem;
using Kw::Scenes::OptionLayer;

// Works on the plain functions and a local settings object, so no engine or fixture is started.
TEST(OptionValues, StepsWrapAroundTheirRange)
{
    struct Case {
        int32_t row, start, delta, expected;
        const char16_t* shown;
    };
    // Rows 0 and 4 hold 0 to 1, rows 1 to 3 hold 0 to 10, shown in steps of 10%. So 10 + 1 gives 0
    // and 0 - 1 gives 10. A value below the range is not wrapped: -3 goes to 0 whichever way it is
    // stepped.
    const Case cases[] = {
        {0, 0, +1, 1, u"高い"},  {0, 1, +1, 0, u"低い"},   {0, 0, -1, 1, u"高い"},   {0, -3, +1, 0, u"低い"},
        {0, -3, -1, 0, u"低い"}, {1, 10, +1, 0, u"0%"},   {1, 0, -1, 10, u"100%"}, {2, 5, -1, 4, u"40%"},
        {3, 9, +1, 10, u"100%"}, {4, 1, +1, 0, u"非表示"}, {4, 0, -1, 1, u"表示"},
    };
    // Indexed by row number, so the order here has to match the rows that StepOption and
    // OptionValueText know.
    int32_t OptionSettings::*fields[] = {&OptionSettings::graphicsLevel, &OptionSettings::bgmVolume,
                                         &OptionSettings::seVolume, &OptionSettings::voiceVolume,
                                         &OptionSettings::manualFlag};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "row " << c.row << " from " << c.start << " by " << c.delta);
        OptionSettings settings;
        settings.*fields[c.row] = c.start;
        Kw::Scenes::StepOption(c.row, c.delta, settings);
        EXPECT_EQ(settings.*fields[c.row], c.expected);
        EXPECT_EQ(Kw::Scenes::OptionValueText(c.row, settings), c.shown);
    }
    // An out-of-range value must also have a text before it is ever stepped: -3 reads as the
    // lowest level.
    OptionSettings settings;
    settings.graphicsLevel = -3;
    EXPECT_EQ(Kw::Scenes::OptionValueText(0, settings), u"低い");
}

class OptionLayerTest : public MenuFixture {
protected:
    // The first call starts the game unless the test has set the scene already; later calls put a
    // new screen on the same scene. The sounds of opening are dropped, so a test sees only those
    // its own input causes.
    std::shared_ptr<OptionLayer> Open()
    {
        if (!scene) {
            StartOnPlainScene();
            scene = eng::Engine::GetCurrentScene();
        }
        auto layer = Kw::Scenes::MakeOptionLayer();
        scene->AddLayer(layer);
        Frame();
        TakePlays();
        return layer;
    }
    // Each key is let go before the next goes down, so the same key twice in the list counts as
    // two steps.
    void Presses(std::initializer_list<Keys> keys)
    {
        for (const Keys key : keys) {
            Press(key);
        }
    }
    // Empty while no file exists, which is how the tests show that nothing has been saved.
    std::optional<std::vector<uint8_t>> ConfigFile() const
    {
        return ReadFileBytes((scratch.Path() / kConfigFileName).string());
    }

    std::shared_ptr<eng::Scene> scene;
};

TEST_F(OptionLayerTest, SaveWritesTheEditsAndTheScreenShowsThemWhenOpenedAgain)
{
    auto layer = Open();
    EXPECT_TRUE(IsDrawn(u"100%"));
    EXPECT_TRUE(IsDrawn(u"低い"));
    // Nothing is selected at first: one S reaches row 0, the second reaches row 1, the music
    // volume.
    Presses({Keys::S, Keys::S});
    EXPECT_TRUE(IsDrawn(u"音楽の音量を変えます。"));
    TakePlays();
    // The music is at 10, so one step up wraps to 0 rather than stopping at 100%.
    Press(Keys::D);
    EXPECT_TRUE(IsDrawn(u"0%"));
    TakePlays();
    Presses({Keys::S, Keys::A});  // SE from 10 to 9
    // The move to the row makes the first sound and the step makes the second.
    const auto changes = TakePlays();
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[1].path, "SoundEffect/GameUI/EnterMicro.wav");
    EXPECT_FLOAT_EQ(changes[1].volume, 1.0f);  // the SE volume in force, not the edited one
    // Until Save is pushed the edits live in the screen's own copy: neither the settings in force
    // nor the file has changed.
    EXPECT_EQ(OptionSettings::Instance(), OptionSettings{});
    EXPECT_FALSE(ConfigFile());

    // From row 2 the three presses pass rows 3 and 4 and land on Save.
    Presses({Keys::S, Keys::S, Keys::S});
    ASSERT_TRUE(layer->GetLayout().Button(u"Option_Save")->IsSelected());
    TakePlays();
    Press(Keys::Enter);
    const auto saves = TakePlays();
    ASSERT_EQ(saves.size(), 1u);
    EXPECT_EQ(saves[0].path, "SoundEffect/GameUI/EnterTitle.wav");
    // The new SE volume of 9 is already in force when the save sound plays: 9 / 10 = 0.9.
    EXPECT_FLOAT_EQ(saves[0].volume, 0.9f);
    // Compared byte for byte, so a change in the order or width of the written fields fails here.
    const std::vector<uint8_t> expected{2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 9, 0, 0, 0, 10, 0, 0, 0, 1, 0, 0, 0};
    EXPECT_EQ(ConfigFile(), expected);
    EXPECT_EQ(OptionSettings::Instance().bgmVolume, 0);
    // Saving also closes the screen, which leaves the plain layer alone in the scene.
    EXPECT_EQ(scene->GetLayers().size(), 1u);
    EXPECT_FALSE(IsDrawn(u"0%"));

    Open();
    EXPECT_TRUE(IsDrawn(u"0%"));
    EXPECT_TRUE(IsDrawn(u"90%"));
}

// Saved where the options cannot be written, the new settings stay in force, and the screen opened
// again shows them rather than the file's older ones.
TEST_F(OptionLayerTest, OptionsThatCouldNotBeWrittenStayInForce)
{
    StderrCapture warnings;
    auto layer = Open();
    // This folder is not created yet, so the save has no place to write to and fails.
    const fs::path folder = scratch.Path() / "unwritable";
    SetConfigPath((folder / kConfigFileName).string());
    Presses({Keys::S, Keys::S, Keys::D});  // BGM from 100% to 0%
    // Four presses from row 1 pass rows 2, 3 and 4 and reach Save.
    Presses({Keys::S, Keys::S, Keys::S, Keys::S});
    ASSERT_TRUE(layer->GetLayout().Button(u"Option_Save")->IsSelected());
    Press(Keys::Enter);
    EXPECT_EQ(OptionSettings::Instance().bgmVolume, 0);
    const auto told = PlayerNotices::TakeNext();  // shown by the title the options lie over
    ASSERT_TRUE(told);
    EXPECT_NE(told->find(u"保存できませんでした"), std::u16string::npos);
    // The file that the save could not replace.
    fs::create_directories(folder);
    // A file with the default music volume of 10 now lies at the configured path. If opening the
    // screen read it again, the row would show 100% instead of the 0% in force.
    RTS::BinaryWriter older;
    WriteConfig(older, OptionSettings{});
    ASSERT_TRUE(older.SaveToFile((folder / kConfigFileName).string()));

    layer = Open();
    EXPECT_EQ(layer->GetEdited().bgmVolume, 0);
    EXPECT_TRUE(IsDrawn(u"0%"));
    EXPECT_EQ(OptionSettings::Instance().bgmVolume, 0);
    // The path outlives the test and the fixture's TearDown does not restore it, so it is set back
    // here for the tests that follow.
    SetConfigPath(kConfigFileName);
    EXPECT_TRUE(warnings.Told("Options: cannot save to")) << warnings.Said();
}

TEST_F(OptionLayerTest, EnterStepsNoRowAndRightStepsNoButton)
{
    auto layer = Open();
    // With nothing selected, W goes to the last element, the close button. S from there comes
    // round to row 0.
    Press(Keys::W);
    EXPECT_TRUE(layer->GetLayout().Button(u"Option_Close")->IsSelected());
    Press(Keys::S);
    Press(Keys::Enter);
    EXPECT_EQ(layer->GetEdited(), OptionSettings{});
    // This leaves one unsaved edit in the working copy, which closing the screen at the end must
    // drop.
    Press(Keys::D);
    EXPECT_EQ(layer->GetEdited().graphicsLevel, 1);
    Press(Keys::W);
    ASSERT_TRUE(layer->GetLayout().Button(u"Option_Close")->IsSelected());
    // Right and left on a button do nothing: the plain layer and the options are both still there.
    Presses({Keys::D, Keys::A});
    EXPECT_EQ(scene->GetLayers().size(), 2u);

    Press(Keys::Enter);
    EXPECT_EQ(scene->GetLayers().size(), 1u);
    EXPECT_EQ(OptionSettings::Instance(), OptionSettings{});
    EXPECT_FALSE(ConfigFile());
}

TEST_F(OptionLayerTest, TheMouseStepsARowBothWaysAndCloses)
{
    auto layer = Open();
    // The grid's cells follow the row numbers, so cell 1 is the music volume.
    const auto bgm = layer->GetGrid()->Cells()[1];
    const auto middle = eng::Add(bgm->GetPosition(), eng::Scale(bgm->GetButtonSize(), 0.5f));
    MoveMouse(middle.X, middle.Y);
    // A right click steps down and a left click up: 10 goes to 9, then back to 10, then wraps to
    // 0.
    Click(1);
    EXPECT_TRUE(IsDrawn(u"90%"));
    Click(0);
    Click(0);
    EXPECT_TRUE(IsDrawn(u"0%"));

    const auto close = layer->GetLayout().Button(u"Option_Close");
    MoveMouse(close->GetPosition().X + 5, close->GetPosition().Y + 5);
    Frame();
    Click(0);
    // Closed with the music at 0% on screen, and still no file is written.
    EXPECT_EQ(scene->GetLayers().size(), 1u);
    EXPECT_FALSE(ConfigFile());
}

// Layouts with one picture of another name: no row highlight, no save and no close button.
TEST_F(OptionLayerTest, ALayoutWithoutItsElementsIsReportedOnceAndTheScreenStillRuns)
{
    const fs::path folder = scratch.Path() / "fixture" / "UI";
    fs::create_directories(folder);
    for (const char* name : {"OptionUI.aip", "OptionUI_Ja.aip"}) {
        RTS::BinaryWriter writer;
        // The tag is packed with 'A' in the lowest byte. The only element written is named
        // "Other", so every name the screen looks up is absent.
        writer.WriteInt32('A' | 'I' << 8 | 'P' << 16 | '1' << 24);
        writer.WriteInt32(1);
        writer.WriteInt32(1);
        writer.WriteString(u"Other");
        for (const int32_t value : {0, 0, 10, 10, 0, 0, 0}) {
            writer.WriteInt32(value);
        }
        ASSERT_TRUE(writer.SaveToFile((folder / name).string()));
    }
    StartOnPlainScene();
    // Set before Open is called, which would otherwise start the game a second time and lose the
    // mounts made below.
    scene = eng::Engine::GetCurrentScene();
    auto* files = eng::Engine::GetFile();
    // After this only the fixture folder and Data01.pack are mounted, so the layouts written above
    // are the ones found under UI/.
    files->ClearMounts();
    ASSERT_TRUE(files->AddRootDirectory((scratch.Path() / "fixture").u16string()));
    ASSERT_TRUE(files->AddPackage(u"Data01.pack"));

    testing::internal::CaptureStderr();
    auto layer = Open();
    // Moves, steps and confirms with no highlight and no buttons present; the screen has to take
    // each key without them.
    Presses({Keys::W, Keys::S, Keys::D, Keys::A, Keys::Enter});
    MoveMouse(10, 10);
    Click(0);
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_NE(errors.find("lacks \"Selecter\" \"Option_Save\" \"Option_Close\""), std::string::npos) << errors;
    // The first and the last "lacks" are at the same place, so the report was printed once and not
    // again on later frames.
    EXPECT_EQ(errors.find("lacks"), errors.rfind("lacks")) << errors;
    EXPECT_TRUE(IsDrawn(u"100%"));
    // With no close or save button, neither Enter nor the click may have closed the screen.
    EXPECT_EQ(scene->GetLayers().size(), 2u);
}

// A click of either button on a row steps its value while the options are on top; under a notice
// (one about the files, as the title lays over them) the click is the notice's alone.
TEST_F(OptionLayerTest, ARowTakesNoClickUnderANotice)
{
    struct Case {
        const char* what;
        bool notice;
        int32_t button;  // 0 left, 1 right
        int32_t bgm;     // from 10 (100%)
    };
    // From 10 a left click wraps to 0 and a right click gives 9. Under a notice both leave the
    // value at 10.
    const Case cases[] = {
        {"a left click", false, 0, 0},
        {"a right click", false, 1, 9},
        {"a left click under a notice", true, 0, 10},
        {"a right click under a notice", true, 1, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case opens a new screen. The edits of the one before were never saved, so the
        // volume starts from 10 again.
        const auto layer = Open();
        ASSERT_EQ(layer->GetEdited().bgmVolume, 10);
        if (c.notice) {
            // Added after the options, so the notice lies on top of them and takes the input.
            scene->AddLayer(Kw::Scenes::ShowMessageLayer());
            Frame();
        }
        const auto row = layer->GetGrid()->Cells()[1];
        MoveMouse(row->GetPosition().X + 5, row->GetPosition().Y + 5);
        Frame();
        Click(c.button);
        EXPECT_EQ(layer->GetEdited().bgmVolume, c.bgm);
        // The front layer is the plain one the scene began with and has to stay. The frame after
        // the loop runs before the next case opens its screen.
        for (const auto& open : scene->GetLayers()) {
            if (open != scene->GetLayers().front()) {
                open->Dispose();
            }
        }
        Frame();
    }
}

}  // namespace
}  // namespace MenuTest
