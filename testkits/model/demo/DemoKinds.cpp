#include "model/demo/DemoKinds.h"

#include <cmath>
#include <iterator>
#include <limits>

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

// Placement shapes by trap kind (index); the kinds past the end are floors.
constexpr TrapShape kTrapShapes[] = {
    TrapShape::kFloor,     TrapShape::kFloor,    TrapShape::kFloor,    TrapShape::kTower,    // 0-3
    TrapShape::kFloor,     TrapShape::kBarricade, TrapShape::kFloor,   TrapShape::kSummoner,  // 4-7
    TrapShape::kSummoner,  TrapShape::kSummoner, TrapShape::kSummoner, TrapShape::kTower,    // 8-11
    TrapShape::kTower,     TrapShape::kFloor,    TrapShape::kFloor,    TrapShape::kFloor,    // 12-15
    TrapShape::kTower,     TrapShape::kTower,    TrapShape::kFloor,    TrapShape::kFloor,    // 16-19
    TrapShape::kBarricade, TrapShape::kBarricade,                                            // 20-21
};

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
    return kind < std::size(kTrapShapes) ? kTrapShapes[kind] : TrapShape::kFloor;
}

void DemoTrap::Update()
{
    if (hp <= 0.0f) {
        GetWorld()->RemoveObject(this, fieldNumber);
        return;
    }
    STrap::Update();
    if (age % kAttackInterval == 0) HitNearest(*this, kAttackRange, kAttack, 90, ownerPlayerNumber);
}

}  // namespace KwM::Game::Demo
