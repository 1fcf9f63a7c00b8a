// Loads any bytes as a stage file. A file that loads must satisfy what the worlds rely on without
// checking again (grid size, indices of entrances, goals and parameter records), and must save and
// load again to the same model.
#include <cstdint>
#include <vector>

#include "FuzzInput.h"
#include "model/stage/Stage.h"
#include "model/stage/StageEventAlert.h"
#include "model/stage/StageEventEnemy.h"

using KwM::Game::Common::Stage;
using KwM::Game::Common::StageEvent;

namespace {

// Runs on a stage that has loaded, and compares the indices its enemy and alert events carry with
// the sizes of the stage's own lists; events of other kinds pass unexamined.
void CheckEvents(const Stage& stage)
{
    for (const auto& difficulty : stage.difficulties) {
        // Comes before lanes[0] is read, which would be out of bounds on an empty list.
        Check(difficulty.lanes.size() == 1);
        for (const auto& event : difficulty.lanes[0]) {
            if (event->GetKind() == StageEvent::kEnemy) {
                const auto& enemy = static_cast<const KwM::Game::Common::StageEventEnemy&>(*event);
                // With two entrances, 0 and 1 pass while -1 and 2 fail; an empty list fails any
                // index.
                Check(enemy.entrance >= 0 && static_cast<size_t>(enemy.entrance) < stage.entrances.size());
                Check(enemy.goal >= 0 && static_cast<size_t>(enemy.goal) < stage.goals.size());
                Check(enemy.parameterIndex >= 0 &&
                      static_cast<size_t>(enemy.parameterIndex) < stage.enemyParameters.size());
            } else if (event->GetKind() == StageEvent::kAlert) {
                const auto& alert = static_cast<const KwM::Game::Common::StageEventAlert&>(*event);
                Check(alert.entrance >= 0 && static_cast<size_t>(alert.entrance) < stage.entrances.size());
            }
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto stageHeld = KwM::MakeReference<Stage>();
    Stage& stage = *stageHeld;
    if (!stage.Load(std::vector<uint8_t>(data, data + size))) {
        // A refused load must give a reason and leave no half-read grid behind.
        Check(!stage.GetLoadError().empty() && stage.cells.empty());
        return 0;
    }
    Check(stage.gridWidth >= 1 && stage.gridWidth <= Stage::kMaxGridSize);
    Check(stage.gridHeight >= 1 && stage.gridHeight <= Stage::kMaxGridSize);
    // A 3 by 2 grid needs exactly 6 cells. The range checks come first because two negative sides
    // would also give a positive product.
    Check(stage.cells.size() == static_cast<size_t>(stage.gridWidth * stage.gridHeight));
    Check(!stage.startPoints.empty());
    CheckEvents(stage);

    RTS::BinaryWriter saved;
    stage.Save(saved, Stage::kNewestVersion);
    // A fresh stage, so that nothing kept from the first load can stand in for a value the save
    // lacks.
    const auto againHeld = KwM::MakeReference<Stage>();
    Stage& again = *againHeld;
    Check(again.Load(saved.Data()));
    RTS::BinaryWriter savedAgain;
    again.Save(savedAgain, Stage::kNewestVersion);
    // Compares the two saves, not a save with the input, whose bytes may differ from what Save
    // writes for the same model.
    Check(savedAgain.Data() == saved.Data());
    return 0;
}
