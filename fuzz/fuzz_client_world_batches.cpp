// A client world fed batches from a hostile host: the input is a series of batches, each a uint16
// length (little-endian) and that many bytes. Each batch that decodes is applied and followed by a
// client step and the collection of the client's commands; nothing may crash or assert.
#include <algorithm>
#include <cstdint>
#include <span>

#include "model/client/World.h"
#include "model/command/Command.h"
#include "model/common/Listening.h"
#include "model/stage/Stage.h"
#include "model/stage/StageUserParameter.h"
#include "model/testing/StandInKinds.h"

namespace {

using namespace KwM;
using namespace KwM::Game;

ReferencePtr<Common::Stage> MakeStage()
{
    auto stage = MakeReference<Common::Stage>();
    stage->gridWidth = 8;
    stage->gridHeight = 6;
    stage->cells.resize(48);
    stage->cells[9].type = Common::StageCell::kWall;
    stage->cells[20].type = Common::StageCell::kPit;
    for (auto& difficulty : stage->difficulties) {
        difficulty.maxLife = 10;
        difficulty.money = 300;
    }
    stage->startPoints.push_back({48.0f, 48.0f});
    stage->entrances.push_back({0.0f, 0.0f, 32.0f, 32.0f});
    stage->goals.push_back({240.0f, 176.0f});
    stage->enemyParameters.resize(2);
    stage->stageId = ('F' << 16) | (22 << 8) | 1;
    return stage;
}

}  // namespace

using namespace KwM;
using namespace KwM::Game;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto stage = MakeStage();
    auto parameter = MakeReference<Common::StageUserParameter>();
    parameter->setups.resize(2);
    parameter->setups[0].heroine = 3;
    parameter->setups[0].trapIds = {2, 7, 12, 0};
    auto world = MakeReference<World>();
    world->Initialize(stage.get(), parameter.get(), 64, 64, 0);
    Testing::RegisterStandInKinds(*world->GetGenerator());
    const Listening listening([&world](Listening::Ears& ears) {
        ears.Listen(world->callbacks.voiceName, [](std::u16string) {});
        ears.Listen(world->callbacks.stageResult, [](Common::StageResult) {});
    });

    size_t position = 0;
    while (position + 2 <= size) {
        const size_t length = std::min<size_t>(data[position] | (data[position + 1] << 8), size - position - 2);
        position += 2;
        CommandList batch;
        if (Command::ReadCommands(std::span(data + position, length), batch)) {
            world->ApplyServerCommands(batch);
            world->Step();
            CommandList sent;
            world->SendPlayerInput(sent);
        }
        position += length;
    }
    world->Shutdown();
    return 0;
}
