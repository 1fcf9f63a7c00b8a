/*
 * Sets the starting values of the demo enemy and trap and makes the trap fight. On its attack
 * ticks a trap searches the world around itself and damages the nearest living hostile enemy, if
 * there is one. Placement is a separate path: SetKind looks up the shape of the kind's client
 * class and copies it into the trap's flags.
 */
#include "model/demo/DemoKinds.h"

#include <cmath>
#include <limits>

#include "model/client/Trap.h"
#include "model/factory/Generator.h"
#include "model/server/SWorld.h"

namespace KwM::Game::Demo {
namespace {

constexpr int32_t kEnemyBits = 4;

// The hostile enemy nearest to (x, z) within range, or null.
SEnemy* NearestEnemy(SWorld& world, float x, float z, float range, const SObject* asker)
{
    SEnemy* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    for (SObject* object : world.QueryObjects(kEnemyBits, kEnemyBits, x, z, range, asker)) {
        if (object == nullptr || object->GetObjectType() != kObjectEnemy) continue;
        auto* enemy = static_cast<SEnemy*>(object);
        // Squared distances are enough for comparing: an offset of 3 and 4 counts as 25. On a tie
        // the enemy met first stays.
        const float distance = (enemy->x - x) * (enemy->x - x) + (enemy->z - z) * (enemy->z - z);
        if (enemy->hostile && enemy->hp > 0.0f && distance < bestDistance) {
            best = enemy;
            bestDistance = distance;
        }
    }
    return best;
}

void HitNearest(SObject& attacker, float range, int32_t attack, uint8_t bulletKind, int32_t playerNumber)
{
    SWorld* world = attacker.GetWorld();
    if (world == nullptr) return;
    if (SEnemy* target = NearestEnemy(*world, attacker.x, attacker.z, range, &attacker)) {
        DamageInfo hit;
        hit.attack = attack;
        hit.kind = bulletKind;
        target->Damage(true, playerNumber, attacker.fieldNumber, hit);
    }
}

}  // namespace

DemoEnemy::DemoEnemy()
{
    hp = maxHp = kBaseHp;
    baseSpeed = chaseSpeed = kBaseSpeed;
    money = kReward;
}

DemoTrap::DemoTrap()
{
    tower = true;
    cost = kCost;
}

void DemoTrap::SetKind(uint8_t value)
{
    kind = value;
    ApplyTrapShape(*this, TrapShapeOf(value));
}

TrapShape TrapShapeOf(uint8_t kind)
{
    // Built on the first call and shared by all later ones.
    static const Generator generator;  // its creators hold no state
    const ReferencePtr<Trap> trap = generator.clientTraps.Create(kind);
    // An unknown kind yields no trap and counts as a floor. The flags are then tested in a fixed
    // order, so tower wins over barricade and barricade over summoner.
    if (!trap) return TrapShape::kFloor;
    if (trap->tower) return TrapShape::kTower;
    if (trap->barricade) return TrapShape::kBarricade;
    return trap->summoner ? TrapShape::kSummoner : TrapShape::kFloor;
}

void DemoTrap::Update()
{
    if (hp <= 0.0f) {
        GetWorld()->RemoveObject(this, fieldNumber);
        // Leaves at once, so a trap that has just been removed neither runs the base update nor
        // hits again.
        return;
    }
    STrap::Update();
    if (age % kAttackInterval == 0) HitNearest(*this, kAttackRange, kAttack, 90, ownerPlayerNumber);
}

}  // namespace KwM::Game::Demo
