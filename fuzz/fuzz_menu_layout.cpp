// A menu layout file of any content, read into a layer of a menu screen on the headless engine:
// a file that loads gives its pictures and buttons and no message; one that does not tells the
// player which file in a message box, which closes with the cancel key and then runs the screen's
// way back once. Nothing may crash, read out of range or run the way back more than once.
//
// Input: a byte whose low bit says whether the player presses cancel, then the layout file.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "FuzzInput.h"
#include "HeadlessGame.h"
#include "base/TextConversion.h"
#include "engine/Engine.h"
#include "engine/Layer2D.h"
#include "engine/Scene.h"
#include "widgets/MenuLayout.h"

namespace {

namespace fs = std::filesystem;

constexpr int kFramesToClose = 6;

HeadlessGame& TheGame()
{
    static HeadlessGame game("fuzz_menu_layout");
    static const bool mounted =
        eng::Engine::GetFile()->AddRootDirectory(RTS::AStringFromCString(game.Folder().c_str()));
    Check(mounted);
    return game;
}

// A screen of its own for each input, so that no message box of an earlier one stays behind.
void NewScreen(HeadlessGame& game)
{
    auto scene = std::make_shared<eng::Scene>();
    eng::Engine::ChangeScene(scene, false);
    for (int frame = 0; frame < 3 && eng::Engine::GetCurrentScene() != scene; ++frame) game.Frame();
    Check(game.Running() && eng::Engine::GetCurrentScene() == scene);
}

// The graphics keep what they loaded by path, a failure too: each input gets a name of its own.
std::string NextLayoutName()
{
    static uint64_t count = 0;
    return "fuzz_layout_" + std::to_string(count++) + ".aip";
}

void PressCancel(HeadlessGame& game, bool down)
{
    eng::Engine::GetCore()->GetRecorder()->SetKey(eng::core::Keys::Escape, down);
    game.Frame();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto& game = TheGame();
    Check(game.Running());
    const bool cancel = size > 0 && (data[0] & 1) != 0;
    const std::string name = NextLayoutName();
    const fs::path file = game.Folder() / name;
    if (FILE* out = std::fopen(file.c_str(), "wb")) {
        if (size > 1) std::fwrite(data + 1, 1, size - 1, out);
        std::fclose(out);
    }
    NewScreen(game);
    const auto layer = eng::MakeLayer2D();
    eng::Engine::GetCurrentScene()->AddLayer(layer);
    // The message box may outlive this input, and with it the way back it was given.
    const auto leaves = std::make_shared<int>(0);
    {
        Kw::Scenes::MenuLayout layout;
        const bool read = layout.Read(RTS::AStringFromCString(name.c_str()), *layer);
        Check(layout.TellIfUnread(*layer, [leaves] { ++*leaves; }) == !read);
        layout.AddButtons(*layer);
        for (const auto& [buttonName, button] : layout.Buttons()) Check(button && layout.Button(buttonName) == button);
        game.Frame();
        for (int frame = 0; cancel && frame < kFramesToClose; ++frame) PressCancel(game, frame % 2 == 0);
        game.Frame();
        Check(*leaves == (cancel && !read ? 1 : 0));
    }
    std::error_code error;
    fs::remove(file, error);
    eng::Engine::GetCore()->ReleaseUnusedResources();
    return 0;
}
