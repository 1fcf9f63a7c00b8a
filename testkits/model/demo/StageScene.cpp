/*
 * Loads or builds stages and runs a server world on them without a network session. A caller loads
 * the parameters, gets a stage from a file or from MakeWalledField, and builds a StageScene, which
 * turns the setup into player entries and initialises the world. Each Tick then passes the
 * received commands to the world and at intervals gathers its state for the caller to read.
 */
#include "model/demo/StageScene.h"

#include <cstdio>
#include <filesystem>

#include "data/FileBytes.h"
#include "data/ParameterTable.h"
#include "data/StartupDataFiles.h"
#include "model/command/ClientCommands.h"
#include "model/common/DataFileNames.h"

namespace KwM::Game::Demo {

bool LoadDemoParameters(const std::string& dataDirectory)
{
    for (const StartupDataFile& file : StartupDataFiles()) {
        if (file.table != StartupDataFile::Table::Parameter) continue;
        const auto path = (std::filesystem::path(dataDirectory) / file.Path()).string();
        const auto bytes = ReadFileBytesReporting(path);
        if (!bytes) return false;
        // Only an unreadable file makes the load fail; problems in the contents are printed and
        // the next table is still loaded.
        const std::string problems = ParameterTable::Instance().Load(*bytes).Problems();
        if (!problems.empty()) std::fprintf(stderr, "%s: %s\n", path.c_str(), problems.c_str());
    }
    return true;
}

const char* PhaseName(uint8_t state)
{
    static const char* const kNames[] = {"not started", "conversation", "preparation", "wave", "cleared", "failed", "returned"};
    // Seven names cover the states 0 to 6; the check keeps a larger value from reading past the
    // array.
    return state < std::size(kNames) ? kNames[state] : "unknown";
}

ReferencePtr<Common::Stage> LoadStage(const std::string& dataDirectory, int32_t stageId, std::string* error)
{
    for (const auto& name : Common::DataFileNames::StageFiles(static_cast<uint32_t>(stageId))) {
        const auto bytes = ReadFileBytesReporting((std::filesystem::path(dataDirectory) / name).string());
        // A file that cannot be read passes the turn to the next candidate name. The first
        // readable one decides: if it does not load, the result is null and later names are not
        // tried.
        if (!bytes) continue;
        auto stage = MakeReference<Common::Stage>();
        stage->stageId = stageId;
        if (stage->Load(*bytes)) return stage;
        if (error != nullptr) *error = stage->GetLoadError();
        return nullptr;
    }
    if (error != nullptr) *error = "no stage file";
    return nullptr;
}

ReferencePtr<Common::Stage> MakeWalledField(int32_t width, int32_t height)
{
    auto stage = MakeReference<Common::Stage>();
    stage->gridWidth = width;
    stage->gridHeight = height;
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            Common::StageCell cell;
            const bool edge = x == 0 || y == 0 || x == width - 1 || y == height - 1;
            cell.type = edge ? Common::StageCell::kWall : Common::StageCell::kGround;
            cell.valueA = 1;
            // Cells are appended row by row, so the cell at x, y has the index y * width + x;
            // swapping the loops would break that.
            stage->cells.push_back(cell);
        }
    }
    // Half the height in units of 32 per tile: 20 rows give 320.
    const float middle = height * 16.0f;
    // These points lie in tiles 2 and 3 of row 1, so the field must be at least 5 wide and 3 high
    // for them to be on ground.
    stage->startPoints = {{80.0f, 48.0f}, {112.0f, 48.0f}};
    stage->entrances = {{32.0f, middle - 32.0f, 32.0f, 64.0f}};
    // The centre of the last column inside the wall: a width of 20 gives 592, the middle of tile
    // 18.
    stage->goals = {{(width - 1) * 32.0f - 16.0f, middle}};
    for (auto& difficulty : stage->difficulties) {
        difficulty.maxLife = 20;
        difficulty.money = 300;
        difficulty.lanes.resize(1);
    }
    return stage;
}

StageScene::StageScene(Common::Stage& stage, const SceneSetup& setup)
    : setups(MakeReference<Common::StageUserParameter>()), world(MakeReference<SWorld>())
{
    setups->difficulty = setup.difficulty;
    setups->clearedBefore = setup.clearedBefore;
    setups->setups.resize(static_cast<size_t>(setup.players));
    for (size_t player = 0; player < setups->setups.size(); ++player) {
        Common::PlayerSetup& playerSetup = setups->setups[player];
        // Players beyond the given list get their own index as heroine: three players with the
        // list {5} become 5, 1 and 2. Missing trap slots fall back to 1 to 4 in the same way.
        playerSetup.heroine = player < setup.heroines.size() ? setup.heroines[player] : static_cast<uint8_t>(player);
        playerSetup.trapIds = player < setup.trapSlots.size() ? setup.trapSlots[player]
                                                               : std::array<uint8_t, Common::kTrapSlotCount>{1, 2, 3, 4};
    }
    // Seeded before Initialize so that anything drawn there repeats from run to run.
    world->SeedRandom(setup.seed);
    world->offline = setup.offline;
    world->Initialize(&stage, setups.get());
    // Seeded again so that the first tick starts from the seed, however many numbers Initialize
    // used.
    world->SeedRandom(setup.seed);
}

StageScene::~StageScene()
{
    // Runs while the world and the setups still exist, as members are released only after this
    // body.
    world->ResetStageEvents();
}

void StageScene::Tick(const CommandList& received)
{
    world->Update(received);
    // Counted after the update, so the first collection comes on tick kStateInterval and holds the
    // state that this tick left. The batch is cleared only here and stays readable until the next
    // one.
    if (++ticks % kStateInterval == 0) {
        lastBatch.clear();
        world->CollectStateCommands(lastBatch);
    }
}

ReferencePtr<Command> EndOfCutin(const SWorld& world)
{
    auto end = MakeCommand<Command_C2S_FinishBossCutin>();
    // Takes the boss id from the world, so the command answers the cut-in recorded there at the
    // time of the call.
    end->bossId = world.cutinBossId;
    return end;
}

}  // namespace KwM::Game::Demo
