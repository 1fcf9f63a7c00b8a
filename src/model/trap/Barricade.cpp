/*
 * Works out the refund from cost, HP and the world's phase; without a world, the not-started phase
 * applies.
 */
#include "model/trap/Barricade.h"

#include "model/client/World.h"
#include "model/trap/SBarricade.h"

namespace KwM::Trap {

int32_t Barricade::GetSellValue() const
{
    const Game::World* world = GetWorld();
    return BarricadeSellValue(cost, hp, maxHp, world != nullptr ? world->phase : Game::kStateNotStarted);
}

}  // namespace KwM::Trap
