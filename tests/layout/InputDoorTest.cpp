#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "layout/InputDoorChecker.h"

namespace {

TEST(InputDoorTest, NoFileOfTheTreeReadsThePlayersInputButTheDoor)
{
    std::string outside;
    for (const std::string& line : Layout::InputDoorChecker(KW_SOURCE_DIR).Check()) outside += line + "\n";
    EXPECT_EQ(outside, "");
}

class InputDoorFixtureTest : public testing::Test {
protected:
    InputDoorFixtureTest() : top_(std::filesystem::temp_directory_path() / ("input_door_" + std::to_string(getpid())))
    {}
    ~InputDoorFixtureTest() override { std::filesystem::remove_all(top_); }

    std::vector<std::string> Check(const std::string& file, const std::string& text)
    {
        std::filesystem::remove_all(top_);
        std::filesystem::create_directories((top_ / file).parent_path());
        std::ofstream(top_ / file) << text;
        return Layout::InputDoorChecker(top_).Check();
    }

    std::filesystem::path top_;
};

TEST_F(InputDoorFixtureTest, EveryRawReadOutsideTheDoorIsNamedWithItsFileAndLine)
{
    struct Case {
        const char* file;
        const char* text;
        std::vector<std::string> found;
    };
    const Case cases[] = {
        {"src/services/TextBox2D.cpp",
         "void F()\n{\n    eng::Engine::GetMouse()->GetLeftButton();\n}\n",
         {"src/services/TextBox2D.cpp:3: GetMouse outside the input door"}},
        {"src/online/Room.cpp",
         "auto* k = eng::Engine::GetKeyboard ();",
         {"src/online/Room.cpp:1: GetKeyboard outside the input door"}},
        {"src/battle/Pad.h",
         "\nauto* p = eng::Engine::GetCore()->GetJoystickContainer();",
         {"src/battle/Pad.h:2: GetJoystickContainer outside the input door"}},
        {"tools/playscript/Stick.cpp",
         "float x = GamepadState::Instance().Axis(0);",
         {"tools/playscript/Stick.cpp:1: GamepadState::Instance outside the input door"}},
        // The door itself, the engine that keeps the devices and the sample's own file.
        {"src/services/InputDoor.cpp", "auto* k = eng::Engine::GetKeyboard();", {}},
        {"src/engine/Engine.cpp", "keyboard_ = core_->GetKeyboard();", {}},
        {"src/engine/core/impl/Core.cpp", "Mouse* GetMouse() override;", {}},
        {"src/services/GamepadState.cpp", "GamepadState& GamepadState::Instance()", {}},
        // The sample's file keeps the sample, not the devices.
        {"src/services/GamepadState.cpp",
         "auto* pads = eng::Engine::GetJoystickContainer();",
         {"src/services/GamepadState.cpp:1: GetJoystickContainer outside the input door"}},
        // A comment, or a name that only begins alike.
        {"src/menu/Title.cpp", "// no GetMouse() here\nbool GetMouseOver();\nint MyGetKeyboard();", {}},
        // The tests drive the devices.
        {"tests/menu/TitleTest.cpp", "eng::Engine::GetMouse()->GetPosition();", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(Check(c.file, c.text), c.found) << c.file;
}

}  // namespace
