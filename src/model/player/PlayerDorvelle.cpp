/*
 * Adds random ricochets to Dorvelle's normal shot. Each hit on an enemy may spawn a further shot,
 * which carries the set, the level and a count one higher.
 */
#include "model/player/PlayerDorvelle.h"

#include <cmath>

#include "model/client/Charactor.h"
#include "model/client/World.h"

namespace KwM::Player {
namespace {

constexpr float kTwoPi = 6.2831855f;

float Draw(Game::World& world) { return static_cast<float>(world.random.Next()) / static_cast<float>(Game::Rand15::kMax); }

}  // namespace

PlayerDorvelleBullet::PlayerDorvelleBullet(const Game::BulletParameter& set, int32_t level, int32_t ricochets)
    : NormalBullet(set, level), set_(set), level_(level), ricochets_(ricochets)
{
}

void PlayerDorvelleBullet::OnHitCharacter(Game::Charactor& character)
{
    Game::World* world = GetWorld();
    // The count ends the chain: a shot with count 15 can still spawn number 16, which spawns none.
    if (world == nullptr || character.GetObjectType() != Game::kObjectEnemy || ricochets_ >= kMaxRicochets) return;
    // The comparison is strict, so an Ex1 of 0 gives no ricochet even on a draw of 0.
    if (set_.ex1 > Draw(*world)) Ricochet(character);
}

void PlayerDorvelleBullet::Ricochet(Game::Charactor& from)
{
    // OnHitCharacter has already checked that the world is not null.
    Game::World& world = *GetWorld();
    const float angle = Draw(world) * kTwoPi;
    const ReferencePtr<PlayerDorvelleBullet> ricochet = MakeReference<PlayerDorvelleBullet>(set_, level_, ricochets_ + 1);
    world.PutAt(*ricochet, x, y, z);
    ricochet->directionX = std::cos(angle);
    ricochet->directionZ = std::sin(angle);
    ricochet->ownerPlayerNumber = ownerPlayerNumber;
    ricochet->fieldNumber = fieldNumber;
    // The new shot starts at the enemy just hit. Recording that hit uses one of the two allowed,
    // leaving one for another enemy.
    ricochet->RecordHit(from);
    ricochet->maximumHits = 2;
    world.AddObject(ricochet.get(), fieldNumber);
}

PlayerDorvelle::PlayerDorvelle() : ClientHeroine("PlayerDorvelle")
{
    MarkCircle(1);
    MarkCircle(2);
    MarkCircle(3);
}

Game::ClientBullet* PlayerDorvelle::CreateBullet(int32_t type, int32_t level)
{
    return type == 0 ? new PlayerDorvelleBullet(Set(0), level) : nullptr;
}

}  // namespace KwM::Player
