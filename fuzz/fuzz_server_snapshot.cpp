// Loads any bytes as the server world's debug snapshot, then runs the world and packs its state: a
// snapshot that loads must leave a world that ticks and encodes; one that does not must change
// nothing.
#include <cstdint>
#include <vector>

#include "FuzzInput.h"
#include "model/command/Command.h"
#include "model/demo/StageScene.h"

namespace {

using namespace KwM;
using namespace KwM::Game;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto stage = Demo::MakeWalledField(8, 6);
    Demo::StageScene scene(*stage, Demo::SceneSetup{});
    scene.Tick();
    const int32_t money = scene.Field().money;
    const bool loaded = scene.World().LoadStateBytes(std::vector<uint8_t>(data, data + size));
    if (!loaded) Check(scene.Field().money == money && scene.World().waveIndex == 0);
    std::vector<uint8_t> bytes;
    for (int32_t tick = 0; tick < 12; ++tick) {
        scene.Tick();
        if (scene.Ticks() % 6 == 0) Command::WriteCommands(scene.LastBatch(), bytes);
    }
    return 0;
}
