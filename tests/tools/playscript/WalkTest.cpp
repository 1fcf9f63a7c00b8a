// A random walk's own logic, on screens made by hand: its inputs are lines a script holds and the
// game sees as a player's, the same seed gives the same inputs, it never pushes the title's Exit,
// its way back gives the input each screen goes back on, and its rules name the scene changes
// and sessions that break them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "BackWay.h"
#include "FrameInputs.h"
#include "Script.h"
#include "WalkInputs.h"
#include "WalkRules.h"

namespace PlayScript {
namespace {

TEST(FrameInputsTest, AnInputGoesDownOnlyAfterAFrameUp)
{
    FrameInputs inputs;
    inputs.BeginFrame();
    EXPECT_TRUE(inputs.Press("Enter"));
    EXPECT_FALSE(inputs.Press("Enter"));  // once a frame
    EXPECT_TRUE(inputs.Hold("W"));
    EXPECT_FALSE(inputs.Release("W"));  // held in this very frame
    inputs.BeginFrame();
    EXPECT_FALSE(inputs.Press("Enter"));  // let go at this frame's start
    EXPECT_FALSE(inputs.Hold("Enter"));
    EXPECT_FALSE(inputs.Press("W"));  // still held
    EXPECT_TRUE(inputs.Release("W"));
    EXPECT_FALSE(inputs.Press("W"));    // released in this frame
    EXPECT_FALSE(inputs.Release("A"));  // never held
    inputs.BeginFrame();
    EXPECT_TRUE(inputs.Press("Enter"));
    EXPECT_TRUE(inputs.Press("W"));
    EXPECT_EQ(inputs.Lines(), (std::vector<std::string>{"press Enter", "press W"}));
}

// The walk releases a held input by naming the held set's own element.
TEST(FrameInputsTest, AnInputNamedFromTheHeldSetIsReleasedWhole)
{
    FrameInputs inputs;
    inputs.BeginFrame();
    ASSERT_TRUE(inputs.Hold("LeftShift"));
    inputs.BeginFrame();
    EXPECT_TRUE(inputs.Release(*inputs.Held().begin()));
    EXPECT_TRUE(inputs.Held().empty());
    EXPECT_EQ(inputs.Lines(), (std::vector<std::string>{"release LeftShift"}));
}

// Screens a walk meets, with and without the title's Exit in reach.
std::vector<Screen> SampleScreens()
{
    Screen title;
    title.scene = SceneKind::Title;
    title.targets = {{{400, 300, 160, 40}}, {{400, 350, 160, 40}}, {{400, 400, 160, 40}}, {{400, 450, 160, 40}}};
    title.exitButton = Rect{400, 450, 160, 40};
    Screen exitSelected = title;
    exitSelected.exitSelected = true;
    Screen pointerOnExit = title;
    pointerOnExit.mouseX = 480;
    pointerOnExit.mouseY = 470;
    Screen lounge;
    lounge.scene = SceneKind::Lounge;
    lounge.onlineSession = true;
    lounge.targets = {{{700, 120, 120, 30}}};
    lounge.textBoxes = {{500, 160, 240, 30}};
    lounge.typing = true;
    Screen battle;
    battle.scene = SceneKind::Battle;
    return {title, exitSelected, pointerOnExit, lounge, battle};
}

std::vector<std::vector<std::string>> Walk(uint32_t seed, const Screen& screen, int frames, bool games = false)
{
    WalkRandom random(seed);
    WalkInputs chooser(true, games);
    FrameInputs inputs;
    std::vector<std::vector<std::string>> lines;
    for (int frame = 0; frame < frames; ++frame) {
        inputs.BeginFrame();
        chooser.Choose(random, screen, inputs);
        lines.push_back(inputs.Lines());
    }
    return lines;
}

TEST(WalkInputsTest, EveryInputIsALineAScriptHoldsAndASeedGivesTheSameInputs)
{
    const auto script = Script::Parse("gamepad recorder\nroomservice\n", "walk.play");
    ASSERT_TRUE(script);
    for (const Screen& screen : SampleScreens()) {
        const auto lines = Walk(7, screen, 2000);
        EXPECT_EQ(lines, Walk(7, screen, 2000));
        EXPECT_NE(lines, Walk(8, screen, 2000));
        size_t given = 0;
        for (const auto& frame : lines) {
            for (const auto& line : frame) {
                EXPECT_TRUE(script->ReadLine("1 " + line)) << line;
                ++given;
            }
        }
        EXPECT_GT(given, 500u);  // a third of the frames or so, some with several inputs
    }
}

// Follows the pointer through a frame's lines: a click or a confirm that could push Exit, or a
// confirm with a move of the title's selection in the same frame, closes the game.
bool MayPushExit(const Screen& screen, const std::vector<std::string>& frame)
{
    float x = screen.mouseX, y = screen.mouseY;
    bool confirm = false, move = false, clickOnExit = false;
    for (const auto& line : frame) {
        if (line.starts_with("mouse ")) {
            std::sscanf(line.c_str(), "mouse %f %f", &x, &y);
        }
        const bool down = line.starts_with("press ") || line.starts_with("hold ");
        const std::string input = line.substr(line.find(' ') + 1);
        clickOnExit = clickOnExit || (down && input == "mouse-left" && screen.exitButton->Contains(x, y));
        confirm = confirm || (down && (input == "Enter" || input == "pad7"));
        move = move || (down && (input == "W" || input == "S")) || line.starts_with("stick");
    }
    const bool exitReached = screen.exitSelected || screen.exitButton->Contains(x, y) || move;
    return clickOnExit || (confirm && exitReached);
}

// A walk that plays games pushes the buttons on the way to one, and, while the room fades in from a
// game's end, gives only the room's inputs, in many of those frames.
TEST(WalkInputsTest, AWalkThatPlaysGamesGoesOnwardAndPressesWhileTheRoomFadesIn)
{
    Screen lounge;
    lounge.scene = SceneKind::Lounge;
    lounge.onlineSession = true;
    const Rect create{700, 120, 120, 30};
    lounge.targets = {{create, Target::Role::Onward}, {{100, 400, 120, 30}}};
    // Left clicks on CreateRoom over ten seeds (a held button clicks nothing for a while), the
    // pointer followed through the lines.
    const auto clicksOnCreate = [&](bool games) {
        int clicks = 0;
        for (uint32_t seed = 1; seed <= 10; ++seed) {
            float x = 0, y = 0;
            for (const auto& frame : Walk(seed, lounge, 2000, games)) {
                for (const auto& line : frame) {
                    std::sscanf(line.c_str(), "mouse %f %f", &x, &y);
                    clicks += line == "press mouse-left" && create.Contains(x, y);
                }
            }
        }
        return clicks;
    };
    const int onward = clicksOnCreate(true);
    const int without = clicksOnCreate(false);
    EXPECT_GT(onward, 2 * without);

    Screen fadingIn;
    fadingIn.scene = SceneKind::Room;
    fadingIn.onlineSession = true;
    fadingIn.liveScenes = {SceneKind::Room, SceneKind::Battle};
    int pressed = 0;
    for (const auto& frame : Walk(5, fadingIn, 1000, true)) {
        pressed += std::ranges::any_of(frame, [](const std::string& line) { return line.starts_with("press "); });
    }
    EXPECT_GT(pressed, 150);
}

TEST(WalkInputsTest, TheTitlesExitIsNeverPushed)
{
    const auto screens = SampleScreens();
    int confirms[3] = {};
    for (size_t i = 0; i < 3; ++i) {
        for (uint32_t seed = 1; seed <= 20; ++seed) {
            for (const auto& frame : Walk(seed, screens[i], 500)) {
                EXPECT_FALSE(MayPushExit(screens[i], frame)) << "screen " << i << ", seed " << seed;
                confirms[i] += static_cast<int>(std::ranges::count(frame, std::string("press Enter")));
            }
        }
    }
    // Away from Exit the walk still confirms on the title; with Exit selected, never.
    EXPECT_GT(confirms[0], 0);
    EXPECT_EQ(confirms[1], 0);
}

struct BackCase {
    const char* what;
    Screen screen;
    int64_t step;
    std::vector<std::string> lines;
};

Screen MakeScreen(SceneKind scene, TopKind top = TopKind::Screen)
{
    Screen screen;
    screen.scene = scene;
    screen.top = top;
    return screen;
}

Screen WithTargets(Screen screen, std::vector<Target> targets)
{
    screen.targets = std::move(targets);
    return screen;
}

TEST(BackWayTest, EachScreenGetsTheInputThatGoesBack)
{
    using Role = Target::Role;
    const Target plain{{10, 10, 100, 20}};
    Screen offlineResult = MakeScreen(SceneKind::Battle);
    offlineResult.result = true;
    Screen onlineBattle = MakeScreen(SceneKind::Battle);
    onlineBattle.onlineGame = true;
    Screen counting = WithTargets(MakeScreen(SceneKind::Room), {plain, {{300, 400, 80, 40}, Role::Unready}});
    counting.roomCounting = true;
    Screen chat = WithTargets(MakeScreen(SceneKind::Room), {{{0, 0, 960, 100}}});
    chat.textBoxes = {{0, 100, 960, 40}};
    chat.typing = true;
    Screen fading = MakeScreen(SceneKind::StageSelect);
    fading.changing = true;
    const BackCase cases[] = {
        {"the title is where it goes", MakeScreen(SceneKind::Title), 0, {}},
        {"a screen's own way back", MakeScreen(SceneKind::StageSelect), 0, {"press Escape"}},
        {"the pad's way back in turn", MakeScreen(SceneKind::Lounge), 8, {"press pad9"}},
        {"one input every few frames", MakeScreen(SceneKind::StageSelect), 3, {}},
        {"a message: a right click", MakeScreen(SceneKind::StageSelect, TopKind::Message), 0, {"press mouse-right"}},
        {"a message: Escape in turn", MakeScreen(SceneKind::Disconnected, TopKind::Message), 8, {"press Escape"}},
        {"the options: Close",
         WithTargets(MakeScreen(SceneKind::Title, TopKind::Options), {plain, {{200, 100, 40, 20}, Role::Back}}),
         0,
         {"mouse 220.00 110.00", "press mouse-left"}},
        {"a dialog: Cancel",
         WithTargets(MakeScreen(SceneKind::Lounge, TopKind::Dialog), {{{100, 100, 60, 30}, Role::Back}}),
         0,
         {"mouse 130.00 115.00", "press mouse-left"}},
        {"an edit screen: Escape", MakeScreen(SceneKind::StageSelect, TopKind::Edit), 0, {"press Escape"}},
        {"the loading screen: confirm", MakeScreen(SceneKind::Loading), 0, {"press Enter"}},
        {"a battle: the pause", MakeScreen(SceneKind::Battle), 8, {"press pad17"}},
        {"the pause menu: give up",
         WithTargets(MakeScreen(SceneKind::Battle, TopKind::Pause), {plain, {{400, 300, 100, 40}, Role::Back}}),
         0,
         {"mouse 450.00 320.00", "press mouse-left"}},
        {"the result: leave", offlineResult, 0, {"press Enter"}},
        {"the result: a right click in turn", offlineResult, 16, {"press mouse-right"}},
        {"a countdown: Cancel", counting, 0, {"mouse 340.00 420.00", "press mouse-left"}},
        {"a text box: a click beside it", chat, 0, {"mouse 4.00 148.00", "press mouse-left"}},
        {"an online battle ends by itself", onlineBattle, 0, {}},
        {"a fade goes on by itself", fading, 0, {}},
        {"the staff roll", MakeScreen(SceneKind::Credits), 0, {}},
        {"an overlay", MakeScreen(SceneKind::StageSelect, TopKind::Blank), 0, {}},
    };
    for (const auto& c : cases) {
        FrameInputs inputs;
        inputs.BeginFrame();
        BackWay::Give(c.screen, c.step, inputs);
        EXPECT_EQ(inputs.Lines(), c.lines) << c.what;
    }
}

TEST(WalkRulesTest, OneSceneChangeAFrameAndNoneWhileOneIsUnderWay)
{
    EXPECT_EQ(SceneChangeProblem({}), "");
    EXPECT_EQ(SceneChangeProblem({{"Kw::Game::Loading", ""}}), "");
    EXPECT_EQ(SceneChangeProblem({{"Kw::Game::Loading", ""}, {"Kw::Scenes::Title", ""}}),
              "2 scene changes asked for in one frame (Kw::Game::Loading, Kw::Scenes::Title)");
    EXPECT_EQ(SceneChangeProblem({{"Kw::Scenes::Title", "Kw::Game::Loading"}}),
              "a change to Kw::Scenes::Title asked for while the change to Kw::Game::Loading was under way");
}

TEST(WalkRulesTest, ASessionLivesOnlyWhileASceneThatOwnsItDoes)
{
    struct Case {
        bool offline;
        bool online;
        std::vector<SceneKind> live;
        bool holds;
    };
    using enum SceneKind;
    const Case cases[] = {
        {false, false, {Title}, true},
        {true, false, {StageSelect, Loading}, true},  // the change to the loading scene runs
        {true, false, {StageSelect, Battle}, true},   // the battle is left while the stage select fades in
        {true, false, {StageSelect, Title}, false},   // the loading scene was dropped unseen
        {true, false, {StageSelect}, false},
        {false, true, {Lounge}, true},
        {false, true, {Room, Loading}, true},
        {false, true, {Disconnected, Room}, true},  // the room is left while the message fades in
        {false, true, {Disconnected}, false},
        {false, true, {Title}, false},
        {true, true, {Battle}, true},
    };
    for (const auto& c : cases) {
        Screen screen;
        screen.offlineSession = c.offline;
        screen.onlineSession = c.online;
        screen.liveScenes = c.live;
        EXPECT_EQ(SessionProblem(screen).empty(), c.holds) << c.offline << c.online << c.live.size();
    }
}

}  // namespace
}  // namespace PlayScript
