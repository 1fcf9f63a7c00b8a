// A save file of any content, then the loadout and upgrade layers built over it on the headless
// engine and driven for some frames by the rest of the input: keys, gamepad buttons, stick pushes,
// pointer moves and clicks; then the story stage select on the same save, driven until it leaves.
// Whatever the save unlocks (any number of kinds, any kind up to 255, any saved route, chapter or
// difficulty, gaps in the open stages) and whatever levels and points it holds, nothing may crash
// or read out of range, and the levels stay in range.
//
// Input: a little-endian uint16 length, that many bytes of "SaveData.dat", then the actions.
#include <array>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <span>

#include "FuzzInput.h"
#include "HeadlessGame.h"
#include "data/SaveData.h"
#include "engine/Engine.h"
#include "engine/Scene.h"
#include "menu/EditLayer.h"
#include "menu/ReinforcePlayerLayer.h"
#include "menu/ReinforceTrapLayer.h"
#include "menu/SelectLayer.h"
#include "menu/StageSelect.h"
#include "services/GameSound.h"

namespace {

using eng::core::Keys;

constexpr int kFramesPerLayer = 48;
// The stage select takes input from its 31st frame.
constexpr int kStageSelectFrames = 120;

HeadlessGame& TheGame()
{
    // The stage select plays music; the music's record must outlive this game, whose shut-down
    // releases it at exit, so it is made first.
    CurrentBGM();
    static HeadlessGame game("fuzz_menu_save");
    return game;
}

eng::core::Recorder& Recorder()
{
    return *eng::Engine::GetCore()->GetRecorder();
}

constexpr std::array<Keys, 6> kKeys{Keys::W, Keys::S, Keys::A, Keys::D, Keys::Enter, Keys::Escape};

// One frame with one input held down through it; everything is let go before the next.
void Act(FuzzInput& input, HeadlessGame& game)
{
    auto& recorder = Recorder();
    const uint8_t action = input.Byte();
    const uint8_t what = action & 0x0f;
    std::function<void(bool)> hold = [](bool) {};
    if (what < kKeys.size()) {
        hold = [&recorder, what](bool down) { recorder.SetKey(kKeys[what], down); };
    } else if (what < 8) {
        const int32_t button = what == 6 ? 7 : 9;
        hold = [&recorder, button](bool down) { recorder.SetJoystickButton(button, down); };
    } else if (what < 12) {
        const int32_t axis = what & 1;
        const float push = what < 10 ? -1.0f : 1.0f;
        hold = [&recorder, axis, push](bool down) { recorder.SetJoystickAxis(axis, down ? push : 0.0f); };
    } else if (what < 14) {
        const int32_t button = what - 12;
        hold = [&recorder, button](bool down) { recorder.SetMouseButton(button, down); };
    } else {
        recorder.SetMousePosition({static_cast<float>(input.Byte()) * 4.0f, static_cast<float>(input.Byte()) * 2.2f});
    }
    hold(true);
    game.Frame();
    hold(false);
    game.Frame();
}

// Buying and refunding levels never leaves the 0-5 range the file allows.
template <typename Table>
void CheckLevels(const Table& table)
{
    for (const auto& [key, levels] : table) {
        for (const int32_t level : levels) {
            if (level < 0 || level > SaveData::kMaxLevel) std::abort();
        }
    }
}

const std::array<std::function<std::shared_ptr<Kw::Common::EditLayer>()>, 4> kLayers{
    [] { return Kw::Common::MakeSelectPlayerLayer(); },
    [] { return Kw::Common::MakeSelectTrapLayer(); },
    [] { return Kw::Common::MakeReinforcePlayerLayer(); },
    [] { return Kw::Common::MakeReinforceTrapLayer(); },
};

// The stage select on the save until it leaves (for the title, or after a stage that cannot start
// here, since no game can be started) or the input runs out; then back to the plain scene.
void PlayStageSelect(FuzzInput& input, HeadlessGame& game)
{
    eng::Engine::ChangeScene(Kw::Scenes::MakeStageSelectScene(), false);
    game.Frame();
    for (int frame = 0; frame < kStageSelectFrames && !input.Done() && !eng::Engine::GetNextScene(); ++frame) {
        Act(input, game);
    }
    // A change the stage select began runs to its end without input, so the next screen takes none.
    while (game.Running() && eng::Engine::GetNextScene()) {
        game.Frame();
    }
    eng::Engine::ChangeScene(game.Scene(), false);
    // The change is committed within the next frames.
    for (int frame = 0; frame < 3 && eng::Engine::GetCurrentScene() != game.Scene(); ++frame) {
        game.Frame();
    }
    if (!game.Running() || eng::Engine::GetCurrentScene() != game.Scene()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto& game = TheGame();
    if (!game.Running()) {
        std::abort();
    }
    const size_t saveSize = size < 2 ? 0 : std::min<size_t>(size - 2, data[0] | data[1] << 8);
    auto& save = SaveData::Instance();
    save.Reset();
    save.Read(std::span(data + (size < 2 ? size : 2), saveSize));
    const size_t scriptStart = std::min(size, 2 + saveSize);
    FuzzInput input(data + scriptStart, size - scriptStart);
    for (const auto& make : kLayers) {
        const auto layer = make();
        game.Scene()->AddLayer(layer);
        game.Frame();
        for (int frame = 0; frame < kFramesPerLayer && !input.Done() && layer->HasScene(); ++frame) {
            Act(input, game);
            CheckLevels(save.heroineLevels);
            CheckLevels(save.trapLevels);
        }
        if (layer->HasScene()) {
            layer->Dispose();
            game.Frame();
        }
        if (layer->HasScene() || !game.Running()) std::abort();
    }
    PlayStageSelect(input, game);
    Recorder().ClearSounds();
    return 0;
}
