// The player's input has one door, as the floors have the layout table: no C++ file of the game's
// folders or of the tools reaches the engine's keyboard, mouse or gamepads, or the gamepad sample
// the shell takes, but the door itself (`src/services/InputDoor.cpp`) and the places that make or
// keep them (the engine, its core, the sample's own file). A reader that went around the door would
// hear a press under a layer that covers it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "layout/RawOperationScan.h"

namespace {

// The door, and the engine that keeps the devices.
bool KeepsTheDevices(const std::string& file)
{
    return file == "src/services/InputDoor.cpp" || file == "src/engine/Engine.h" || file == "src/engine/Engine.cpp" ||
           file.starts_with("src/engine/core/");
}

const std::vector<Layout::RawOperation>& RawReads()
{
    static const std::vector<Layout::RawOperation> reads{
        {"GetKeyboard", std::regex(R"(\bGetKeyboard\s*\()"), KeepsTheDevices, {}},
        {"GetMouse", std::regex(R"(\bGetMouse\s*\()"), KeepsTheDevices, {}},
        {"GetJoystickContainer", std::regex(R"(\bGetJoystickContainer\s*\()"), KeepsTheDevices, {}},
        // The sample's own file makes it; the door alone reads it.
        {"GamepadState::Instance",
         std::regex(R"(\bGamepadState\s*::\s*Instance\s*\()"),
         [](const std::string& file) {
             return file == "src/services/InputDoor.cpp" || file == "src/services/GamepadState.cpp";
         },
         {}},
    };
    return reads;
}

std::vector<std::string> RawReadsUnder(const std::filesystem::path& top)
{
    return Layout::RawOperationScan(top, {"src", "tools"}).Find(RawReads());
}

TEST(InputDoorTest, NoFileOfTheTreeReadsThePlayersInputButTheDoor)
{
    ASSERT_TRUE(std::filesystem::is_regular_file(std::filesystem::path(KW_SOURCE_DIR) / "src/services/InputDoor.cpp"));
    EXPECT_EQ(Layout::Lines(RawReadsUnder(KW_SOURCE_DIR)), "")
        << "read these through InputDoor::For(layer) (src/services/InputDoor.h)";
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
        return RawReadsUnder(top_);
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
         {"src/services/TextBox2D.cpp:3: GetMouse"}},
        {"src/online/Room.cpp", "auto* k = eng::Engine::GetKeyboard ();", {"src/online/Room.cpp:1: GetKeyboard"}},
        {"src/battle/Pad.h",
         "\nauto* p = eng::Engine::GetCore()->GetJoystickContainer();",
         {"src/battle/Pad.h:2: GetJoystickContainer"}},
        {"tools/playscript/Stick.cpp",
         "float x = GamepadState::Instance().Axis(0);",
         {"tools/playscript/Stick.cpp:1: GamepadState::Instance"}},
        // The door itself, the engine that keeps the devices and the sample's own file.
        {"src/services/InputDoor.cpp", "auto* k = eng::Engine::GetKeyboard();", {}},
        {"src/engine/Engine.cpp", "keyboard_ = core_->GetKeyboard();", {}},
        {"src/engine/core/impl/Core.cpp", "Mouse* GetMouse() override;", {}},
        {"src/services/GamepadState.cpp", "GamepadState& GamepadState::Instance()", {}},
        // The sample's file keeps the sample, not the devices.
        {"src/services/GamepadState.cpp",
         "auto* pads = eng::Engine::GetJoystickContainer();",
         {"src/services/GamepadState.cpp:1: GetJoystickContainer"}},
        // A comment, or a name that only begins alike.
        {"src/menu/Title.cpp", "// no GetMouse() here\nbool GetMouseOver();\nint MyGetKeyboard();", {}},
        // The tests drive the devices.
        {"tests/menu/TitleTest.cpp", "eng::Engine::GetMouse()->GetPosition();", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(Check(c.file, c.text), c.found) << c.file;
}

}  // namespace
