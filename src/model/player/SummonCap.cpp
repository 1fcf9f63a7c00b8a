/*
 * Keeps summons of one kind under a cap shared by all heroines of one kind, by dealing heavy
 * damage to the oldest. It looks at field 0 alone, removes at most one per call, and has to run
 * before the new summon is added.
 */
#include "model/player/SummonCap.h"

#include "model/server/SEnemy.h"
#include "model/server/SPlayer.h"
#include "model/server/SWorld.h"

namespace KwM::Player {

void MakeRoomForSummon(Game::SWorld& world, uint8_t enemyKind, uint8_t heroineKind, int32_t perHeroine)
{
    constexpr int32_t kRemoval = 10000;
    Game::SWorld::Field* field = world.GetField(0);
    if (field == nullptr) return;
    int32_t heroines = 0;
    field->ForEach(Game::kObjectHeroine, [&](Game::SObject& object) {
        if (static_cast<Game::SPlayer&>(object).GetPlayerKind() == heroineKind) ++heroines;
    });
    int32_t count = 0;
    Game::SEnemy* oldest = nullptr;
    field->ForEach(Game::kObjectEnemy, [&](Game::SObject& object) {
        auto& enemy = static_cast<Game::SEnemy&>(object);
        if (enemy.hostile || enemy.GetEnemyKind() != enemyKind) return;
        ++count;
        // Of equal ages, the later in the field's order, as the last of a sort by age would be.
        if (oldest == nullptr || enemy.age >= oldest->age) oldest = &enemy;
    });
    // With 6 for each of two heroines, 11 summons pass and 12 cost the oldest. With no such
    // heroine the limit is 0, so one goes whenever any exists.
    if (oldest == nullptr || count < perHeroine * heroines) return;
    Game::DamageInfo removal;
    removal.attack = kRemoval;
    oldest->Damage(true, -1, oldest->fieldNumber, removal);
}

}  // namespace KwM::Player
