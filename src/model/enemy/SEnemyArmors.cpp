/*
 * Runs the light armour's charge and sets the metal armour's damage cap. In a non-zero stage mode,
 * UseSkill opens a charge by emptying the list of trampled foes, and Update then moves the armour
 * each tick after the base update, for as long as the attack timer stays inside the rigor time.
 */
#include "model/enemy/SEnemyArmors.h"

#include <algorithm>
#include <vector>

#include "model/common/CollisionGroups.h"
#include "model/enemy/EnemyArmors.h"
#include "model/server/SWorld.h"

namespace KwM::Enemy {
namespace {

constexpr float kModeAttackRadius = 128.0f;
constexpr float kModeSearchRadius = 256.0f;
constexpr float kChargeStep = 5.0f;
constexpr float kTrampleRadius = 24.0f;

}  // namespace

void SEnemyLightArmor::CreateBody()
{
    ServerEnemy::CreateBody();
    if (!mode) return;
    reportsAttacks = false;
    attackRadius = kModeAttackRadius;
    searchRadius = kModeSearchRadius;
}

void SEnemyLightArmor::UseSkill(int32_t)
{
    if (!mode) return;
    charging = true;
    trampled_.clear();
}

void SEnemyLightArmor::Update()
{
    ServerEnemy::Update();
    // A death in the update has removed the body.
    if (!mode || GetBody() == nullptr) return;
    // A negative rigor time becomes 0, for which Charge returns at once.
    Charge(std::max(Game::TruncateToInt32(bullets[0].rigorTime), 0));
}

// With a rigor of 30 the timer passes from 29 to 1, so 29 steps of 5 push it up to 145 along its
// facing. The visual is added on the first step only.
void SEnemyLightArmor::Charge(int32_t rigor)
{
    // The attack moment left the timer at rigor - 1; the charge runs until it reaches 0.
    if (attackTimer <= 0 || attackTimer >= rigor) return;
    GetWorld()->Shove(*this, kChargeStep * facingX, kChargeStep * facingZ);
    if (charging) Trample();
    if (attackTimer == rigor - 1) {
        const auto shown = MakeReference<Game::SCharactorAffecter>(rigor, kChargeVisualType, 0);
        AddAffecter(kChargeName, shown.get());
    }
}

void SEnemyLightArmor::Trample()
{
    Game::SWorld* world = GetWorld();
    if (world == nullptr) return;
    // Hostile, it tramples heroines; turned, hostile enemies.
    const int32_t mask = hostile ? Game::kHeroineSideBit : Game::kHostileEnemyBit;
    const Game::ObjectType victims = hostile ? Game::kObjectHeroine : Game::kObjectEnemy;
    const std::vector<Game::SObject*> found = world->QueryObjects(Game::kQueryBit, mask, x, z, kTrampleRadius, this);
    Game::DamageInfo hit;
    hit.attack = Game::TruncateToInt32(attackFactor * bullets[0].attack);
    hit.kind = kChargeKind;
    for (Game::SObject* object : found) {
        // The insert comes last, so only foes of the right type are recorded, and an id already in
        // the set is skipped.
        if (object == nullptr || object->GetObjectType() != victims || !trampled_.insert(object->objectId).second) continue;
        static_cast<Game::SCharactor*>(object)->Damage(true, -1, fieldNumber, hit);
    }
}

SEnemyMetalArmor::SEnemyMetalArmor() : ServerEnemy("EnemyMetalArmor")
{
    damageCap = DamageCapOf(Game::ReadParameter("EnemyMetalArmor", u"_DamageMax"), damageCap);
}

}  // namespace KwM::Enemy
