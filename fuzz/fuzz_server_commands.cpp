// Feeds any bytes to a running server world as the game commands of its peers: the first byte picks
// an offline or an online game, the rest is one batch as a session delivers it, given to the world
// on each of 120 ticks, with the outgoing state collected every sixth tick. Whatever a peer sends,
// the host must neither stop nor pack a state its encoder refuses.
#include <cstdint>
#include <span>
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
    if (size == 0) return 0;
    CommandList received;
    if (!Command::ReadCommands(std::span(data + 1, size - 1), received)) return 0;
    auto stage = Demo::MakeWalledField(10, 6);
    Demo::SceneSetup setup;
    setup.players = 2;
    setup.offline = (data[0] & 1) != 0;
    Demo::StageScene scene(*stage, setup);
    std::vector<uint8_t> bytes;
    for (int32_t tick = 0; tick < 120; ++tick) {
        scene.Tick(received);
        if (scene.Ticks() % 6 == 0) Command::WriteCommands(scene.LastBatch(), bytes);
    }
    const SWorld& world = scene.World();
    Check(scene.Field().life >= 0);
    Check(world.gameState <= kStateReturned);
    return 0;
}
