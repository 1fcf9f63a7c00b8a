/*
 * Keeps a wall's HP, refund and tile path cost on the server. CreateBody and DestroyBody set and
 * clear the cost before the base class acts, and Update changes the HP before STrap::Update runs.
 * OnStateChanged fells the wall through Damage.
 */
#include "model/trap/SBarricade.h"

#include <algorithm>
#include <cmath>

#include "model/server/SWorld.h"
#include "model/stage/Stage.h"
#include "model/trap/TrapReinforcement.h"

namespace KwM::Trap {
int32_t BarricadeSellValue(int32_t cost, float hp, float maxHp, Game::GameState phase)
{
    if (phase == Game::kStatePreparation) return cost;
    // The negated test also catches a NaN maximum, so the division below needs no check of its
    // own.
    if (!(maxHp > 0.0f)) return 0;
    return Truncate(static_cast<double>(hp) / maxHp * cost * 0.5);
}

void SBarricade::ApplyReinforcement(const Game::Common::CommonUpgrades& upgrades, const Game::Common::TrapLevels& levels)
{
    SBlocker::ApplyReinforcement(upgrades, levels);
    if (levels[2] > 0) regeneration = static_cast<float>(0.1 * levels[2]);
}

void SBarricade::CreateBody()
{
    // Set before SBlocker::CreateBody invalidates the enemies' paths, so that new searches find
    // the tile's cost already in place.
    SetTilePathCost(kPathCost);
    SBlocker::CreateBody();
}

void SBarricade::DestroyBody()
{
    SetTilePathCost(0.0f);
    SBlocker::DestroyBody();
}

void SBarricade::SetTilePathCost(float value)
{
    Game::SWorld* world = GetWorld();
    // A tile off the field (or before it) has no cost to change; the body still blocks there.
    if (world == nullptr || !(x >= 0.0f && z >= 0.0f)) return;
    // The casts round towards zero, so without the check above a position just below 0 would
    // change tile 0.
    world->SetTileHeight(static_cast<int32_t>(x / Game::SWorld::kTileSize),
                         static_cast<int32_t>(z / Game::SWorld::kTileSize), value);
}

void SBarricade::Update()
{
    // A wall at 0 HP is not revived. With 1200 maximum HP and a regeneration of 0.1 it regains 120
    // HP over 3600 ticks.
    if (hp > 0.0f) hp = std::min(maxHp, hp + regeneration * maxHp / kRegenerationTicks);
    Game::Common::Stage* stage = GetWorld()->GetStage();
    if (stage != nullptr && stage->GetCurrentDifficulty().waveCount == 1 && age % kDecayInterval == 0) {
        hp -= maxHp / kDecayShares;
    }
    STrap::Update();
}

void SBarricade::OnStateChanged()
{
    const Game::SWorld* world = GetWorld();
    if (world == nullptr || world->gameState != Game::kStatePreparation || world->waveIndex < 1 || hp <= 0.0f) return;
    // All of it, a fraction included, so that it surely falls.
    Game::DamageInfo info;
    info.attack = static_cast<int32_t>(std::ceil(hp));
    Damage(true, -1, 0, info);
}

int32_t SBarricade::GetSellValue() const
{
    const Game::SWorld* world = GetWorld();
    return BarricadeSellValue(cost, hp, maxHp, world != nullptr ? world->gameState : Game::kStateNotStarted);
}

}  // namespace KwM::Trap
