#include "model/trap/Barricade.h"

#include "model/client/World.h"
#include "model/trap/SBarricade.h"
#include "model/trap/TrapReinforcement.h"

namespace KwM::Trap {

void Barricade::ApplyReinforcement(const Game::Common::CommonUpgrades& upgrades, const Game::Common::TrapLevels& levels)
{
    cost = ReducedCost(cost, levels[0], 0.05);
    // The MobHPUp term too: the HP never travels, only the damage does, so without it the HUD would
    // offer another refund than the server pays.
    if (levels[1] > 0) hp = maxHp = BarricadeGrownHp(maxHp, levels[1]);
    if (upgrades[kMobHPUp] > 0) hp = maxHp = BarricadeGrownHp(maxHp, upgrades[kMobHPUp]);
}

int32_t Barricade::GetSellValue() const
{
    const Game::World* world = GetWorld();
    return BarricadeSellValue(cost, hp, maxHp, world != nullptr ? world->phase : 0);
}

}  // namespace KwM::Trap
