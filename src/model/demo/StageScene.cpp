/*
 * Sets up and drives a server world on one stage with the demo kinds standing in for real ones.
 * Data files are read whole into memory first: parameters go into the shared table, the stage into
 * an object the caller passes on to the scene. The scene then builds player setups and world, and
 * each tick feeds it the received commands.
 */
#include "model/demo/StageScene.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/data/ParameterTable.h"
#include "model/common/DataFileNames.h"
#include "model/common/Generator.h"
#include "model/demo/DemoKinds.h"

namespace KwM::Game::Demo {
namespace {

constexpr int32_t kStateInterval = 6;

bool ReadFile(const std::filesystem::path& path, std::vector<uint8_t>& bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

}  // namespace

bool LoadDemoParameters(const std::string& dataDirectory)
{
    for (const char* name : {"Parameter/Enemies.dat", "Parameter/EnemyReinforcements.dat"}) {
        std::vector<uint8_t> bytes;
        if (!ReadFile(std::filesystem::path(dataDirectory) / name, bytes)) return false;
        ParameterTable::Instance().Load(bytes);
    }
    return true;
}

ReferencePtr<Common::Stage> LoadStage(const std::string& dataDirectory, int32_t stageId, std::string* error)
{
    // Candidate names are tried in order, and one that can't be opened is skipped. The first that
    // opens decides: if it fails to parse, the result is null with its load error, and later names
    // are not tried.
    for (const auto& name : Common::DataFileNames::StageFiles(static_cast<uint32_t>(stageId))) {
        std::vector<uint8_t> bytes;
        if (!ReadFile(std::filesystem::path(dataDirectory) / name, bytes)) continue;
        auto stage = MakeReference<Common::Stage>();
        stage->stageId = stageId;
        if (stage->Load(bytes)) return stage;
        if (error != nullptr) *error = stage->GetLoadError();
        return nullptr;
    }
    if (error != nullptr) *error = "no stage file";
    return nullptr;
}

StageScene::StageScene(Common::Stage& stage, const SceneSetup& setup)
    : setups(MakeReference<Common::StageUserParameter>()), world(MakeReference<SWorld>())
{
    setups->difficulty = setup.difficulty;
    setups->clearedBefore = true;
    setups->setups.resize(static_cast<size_t>(setup.players));
    for (size_t player = 0; player < setups->setups.size(); ++player) {
        Common::PlayerSetup& playerSetup = setups->setups[player];
        playerSetup.heroine = static_cast<uint8_t>(player);
        // With one trapSlots entry and two players, player 0 gets that entry and player 1 gets
        // traps 1 to 4.
        playerSetup.trapIds = player < setup.trapSlots.size() ? setup.trapSlots[player]
                                                               : std::array<uint8_t, Common::kTrapSlotCount>{1, 2, 3, 4};
    }
    auto generator = std::make_shared<Generator>();
    RegisterDemoKinds(*generator);
    world->UseGenerator(generator);
    world->SeedRandom(setup.seed);
    world->offline = setup.offline;
    world->Initialize(&stage, setups.get());
    // Seeded a second time so that the ticks start from the seed's first number, however many
    // Initialize drew.
    world->SeedRandom(setup.seed);
}

StageScene::~StageScene()
{
    world->ResetStageEvents();
}

void StageScene::Tick(const CommandList& received)
{
    world->Update(received);
    // The batch is replaced on every sixth tick and stays unchanged on the five between.
    if (++ticks % kStateInterval == 0) {
        lastBatch.clear();
        world->CollectStateCommands(lastBatch);
    }
}

}  // namespace KwM::Game::Demo
