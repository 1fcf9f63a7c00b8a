/*
 * Gathers the kinds a battle can show and loads each of their pictures once. KindsOf reads the
 * stage and the player setups into a list that may repeat kinds; the constructor turns such a list
 * into picture paths, drops the repeats and keeps the loaded textures. Either source may be
 * absent, which just leaves its kinds out.
 */
#include "battle/BattlePreload.h"

#include <algorithm>
#include <string>

#include "model/client/World.h"
#include "model/stage/StageEventEnemy.h"
#include "view/ViewFactories.h"

namespace Kw::Game {

namespace {

using namespace KwM::Game;

void AddEnemiesOfWaves(Common::Stage& stage, std::vector<BattlePreload::ShownKind>& kinds)
{
    for (const Common::StageEventLane& lane : stage.GetCurrentDifficulty().lanes) {
        for (const auto& event : lane) {
            // A lane can hold empty entries, and the kind must be checked before the cast, because
            // static_cast does not verify the type.
            if (event && event->GetKind() == Common::StageEvent::kEnemy) {
                kinds.push_back({kObjectEnemy, static_cast<const Common::StageEventEnemy&>(*event).enemyKind});
            }
        }
    }
}

void AddSetups(const Common::StageUserParameter& parameter, std::vector<BattlePreload::ShownKind>& kinds)
{
    for (const Common::PlayerSetup& setup : parameter.setups) {
        kinds.push_back({kObjectHeroine, setup.heroine});
        for (const uint8_t trap : setup.trapIds) {
            if (trap != 0) {
                kinds.push_back({kObjectTrap, trap});
            }
        }
    }
}

}  // namespace

BattlePreload::BattlePreload(const std::vector<ShownKind>& kinds)
{
    PictureList paths;
    for (const ShownKind& shown : kinds) {
        AddPicturesOfKind(shown.type, shown.kind, paths);
    }
    std::sort(paths.begin(), paths.end());
    // std::unique removes only neighbouring equals, hence the sort before it; ten enemies of one
    // kind then cost one load per picture.
    paths.erase(std::unique(paths.begin(), paths.end()), paths.end());
    for (const std::u16string_view path : paths) {
        // A picture that fails to load is left out, so the count can be lower than the number of
        // paths.
        if (auto picture = eng::LoadTexture2D(std::u16string(path))) {
            eng::PrepareTexture2D(picture);
            pictures_.push_back(std::move(picture));
        }
    }
}

std::vector<BattlePreload::ShownKind> BattlePreload::KindsOf(World& world)
{
    std::vector<ShownKind> kinds;
    if (Common::Stage* stage = world.GetStage()) {
        AddEnemiesOfWaves(*stage, kinds);
        for (const Common::PlacedTrap& trap : stage->placedTraps) {
            kinds.push_back({kObjectTrap, trap.kind});
        }
    }
    if (const Common::StageUserParameter* parameter = world.GetStageUserParameter()) {
        AddSetups(*parameter, kinds);
    }
    return kinds;
}

}  // namespace Kw::Game
