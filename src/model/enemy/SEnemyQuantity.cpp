#include "model/enemy/SEnemyQuantity.h"

#include "model/enemy/Summons.h"

namespace KwM::Enemy {

void SEnemyQuantityGroup::OnDeath()
{
    // Hostile troops with kind 9's own values, whichever side the group died on.
    for (int32_t i = 0; i < kTroops; ++i) SummonAround<SEnemyQuantity>(*this, i, kSpread, kSpread);
}

}  // namespace KwM::Enemy
