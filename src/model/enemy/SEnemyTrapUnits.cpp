/*
 * Runs trap units whose effect is mostly a blast released from their death. Constructors turn the
 * slot's levels into HP, reach and blast attack on top of the table values the base has loaded.
 * Each OnDeath builds its bullet, fills in the strength and passes it to Blast, which adds side,
 * scale and place; the bullet then acts once from its own Update. Mines get there by killing
 * themselves when SomeoneNear finds a trigger, while the decoy also pulls enemies onto itself at
 * intervals.
 */
#include "model/enemy/SEnemyTrapUnits.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "model/common/CollisionGroups.h"
#include "model/server/SWorld.h"

namespace KwM::Enemy {
namespace {

constexpr size_t kMobHpUp = 9;  // of the common upgrades
constexpr float kDrawWidening = 32.0f;
constexpr float kBlastWidening = 8.0f;
constexpr uint8_t kMineBombTrigger = 90;
constexpr uint8_t kStunMineTrigger = 91;
// A stun blast acts on its second tick, so it lives two at least, and stuns for one at least.
constexpr int32_t kShortestStunBlast = 2;

std::vector<Game::SObject*> QueryTargets(Game::SObject& asker, int32_t mask, float radius)
{
    Game::SWorld* world = asker.GetWorld();
    if (world == nullptr) return {};
    // Copied: the damage dealt to what is found may query again.
    return world->QueryObjects(Game::kQueryBit, mask, asker.x, asker.z, radius, &asker);
}

// The value grown by a tenth a level, computed in double precision.
float TenthALevel(float value, int32_t level)
{
    // An attack of 55 at level 1 becomes 60.5, which Act later cuts to 60 damage; level 0 leaves
    // the value as it is.
    return static_cast<float>(static_cast<double>(value) * (1.0 + 0.1 * level));
}

}  // namespace

static_assert(SEnemyDecoy::kKind == Game::SEnemy::kDecoyKind, "enemies hold on to a decoy by its kind");

void SEnemyBlastBullet::Update()
{
    // Tested for equality, so the remaining ticks of the lifetime pass without a second hit.
    if (age == kActingAge) Act();
    ServerBullet::Update();
}

void SEnemyBlastBullet::Act()
{
    Game::DamageInfo hit;
    hit.attack = Game::TruncateToInt32(attack);
    hit.kind = GetBulletKind();
    // The query takes characters of both sides and nothing here looks at targetSide, so a blast
    // also hurts the side that set it.
    for (Game::SObject* object : QueryTargets(*this, Game::kCharacterBit, effectRadius)) {
        if (object != nullptr && Game::IsCharacterType(object->GetObjectType()))
            static_cast<Game::SCharactor*>(object)->Damage(true, attacker, fieldNumber, hit);
    }
}

void SEnemyStunMineBullet::Act()
{
    for (Game::SObject* object : QueryTargets(*this, Game::kCharacterBit, effectRadius)) {
        // The character query brings heroines too; they are passed over here, and turned enemies
        // by the hostile test below.
        if (object == nullptr || object->GetObjectType() != Game::kObjectEnemy) continue;
        auto& enemy = static_cast<Game::SEnemy&>(*object);
        if (!enemy.hostile) continue;
        // Made anew for each enemy, so that no two of them share one affecter and its frames.
        const auto stun = MakeReference<SEnemyStunMineStunAffecter>(stunFrames);
        enemy.AddAffecter(SEnemyStunMineStunAffecter::kName, stun.get());
    }
}

void SEnemyStunMineStunAffecter::Apply(Game::SCharactor& owner)
{
    if (owner.GetObjectType() != Game::kObjectEnemy) return;
    owner.mayAct = false;
    owner.currentSpeed *= 0.0f;
}

SEnemyTrapUnit::SEnemyTrapUnit(std::string_view prefix, const Game::Common::TrapLevels& levels)
    : ServerEnemy(prefix), levels_(levels)
{
    // Set once for all trap units; the constructors of the kinds run afterwards and may add flags
    // of their own.
    ignoredByTraps = true;
    vanishesAtPreparation = false;
    dropsItems = false;
    countsForWave = false;
    canBeTurned = false;
}

void SEnemyTrapUnit::WidenBlast(int32_t level)
{
    // The table's reach is kept before it is overwritten, since the scale is measured against it:
    // 40 at level 3 gives a reach of 64 and a scale of 1.6. Calling this twice would widen the
    // already widened reach.
    const float base = attackRadius;
    attackRadius = base + kBlastWidening * static_cast<float>(level);
    // A table without a reach would give the view an endless scale.
    blastScale = base > 0.0f ? attackRadius / base : 1.0f;
}

void SEnemyTrapUnit::Blast(SEnemyBlastBullet& blast, int32_t lifetime, float radius)
{
    Game::SWorld* world = GetWorld();
    if (world == nullptr) return;
    // The caller has set the attack or stun frames already; the rest is filled in before the
    // bullet enters the world. Without a world the blast is dropped silently.
    blast.lifetime = lifetime;
    blast.effectRadius = radius;
    blast.sizeFactor = blastScale;
    // The side is read at the moment of the blast, not when the unit was made.
    blast.targetSide = hostile ? Game::ServerBullet::kEnemiesSide : Game::ServerBullet::kPlayersSide;
    world->PutAt(blast, x, y, z);
    world->AddObject(&blast, fieldNumber);
}

SEnemyDecoy::SEnemyDecoy(const Game::Common::TrapLevels& levels, const Game::Common::CommonUpgrades& upgrades)
    : SEnemyTrapUnit("EnemyDecoy", levels), upgrades_(upgrades)
{
    canBeKnockedBack = false;
    // The two bonuses multiply rather than add: 100 HP with a first level of 2 and an upgrade of 3
    // gives 100 x 1.2 x 1.3 = 156.
    const double grown = static_cast<double>(hp) * (1.0 + 0.1 * levels[0]) * (1.0 + 0.1 * upgrades[kMobHpUp]);
    hp = maxHp = static_cast<float>(grown);
    // For the decoy the attack radius is the reach of its draw, not of its blast; a third level of
    // 2 adds 64.
    attackRadius += kDrawWidening * static_cast<float>(levels[2]);
}

// Does not go through ServerEnemy::SetLevel, which under this unit's level rule would return
// before reading speed and money. HP is left alone, as reading it again would lose the growth
// given in the constructor.
void SEnemyDecoy::SetLevel(int32_t value)
{
    level = value;
    baseSpeed = Game::ReadParameter("EnemyDecoy", u"_Speed");
    money = Game::TruncateToInt32(Game::ReadParameter("EnemyDecoy", u"_Money"));
}

void SEnemyDecoy::Update()
{
    // Age 0 counts as a multiple of the period, so a draw can come at once and not only after 60
    // ticks.
    if (age % kDrawPeriod == 0) Draw();
    SEnemyTrapUnit::Update();
}

void SEnemyDecoy::Draw()
{
    for (Game::SObject* object : QueryTargets(*this, Game::kHostileEnemyBit, attackRadius)) {
        if (object == nullptr || object->GetObjectType() != Game::kObjectEnemy) continue;
        auto& enemy = static_cast<Game::SEnemy&>(*object);
        const Game::SObject* current = enemy.GetTarget();
        // Any decoy counts, not just this one, so two decoys with overlapping reach do not keep
        // pulling the same enemy back and forth.
        const bool onDecoy = current != nullptr && current->GetObjectType() == Game::kObjectEnemy &&
                             static_cast<const Game::SEnemy*>(current)->GetEnemyKind() == kKind;
        // The decoy is attacked with the first slot: an enemy without one (the player stunner
        // charges with its second alone) is left to its own targets.
        const bool fights = enemy.searchRadius != 0.0f && enemy.attackRadius != 0.0f && enemy.HasSlot(0);
        if (fights && !onDecoy) enemy.SetTarget(this, 0);
    }
}

void SEnemyDecoy::OnDeath()
{
    const int32_t blastLevel = levels_[1];
    if (blastLevel > 0) {
        const auto blast = MakeReference<SEnemyDecoyBullet>();
        // Level 1 gives the set's plain attack and each further one a fifth of it more: an attack
        // of 50 becomes 70 at level 3. Level 0 gives no blast at all.
        blast->attack = static_cast<float>((0.8 + 0.2 * blastLevel) * static_cast<double>(bullets[0].attack));
        // The reach comes from the bullet set, because attackRadius holds the draw's reach here.
        Blast(*blast, SEnemyBlastBullet::kLifetime, bullets[0].radius);
    }
    SEnemyTrapUnit::OnDeath();
}

SEnemyBomb::SEnemyBomb(const Game::Common::TrapLevels& levels) : SEnemyTrapUnit("EnemyBomb", levels)
{
    blastAttack = TenthALevel(bullets[0].attack, levels[1]);
    WidenBlast(levels[2]);
}

void SEnemyBomb::OnDeath()
{
    const auto blast = MakeReference<SEnemyBombBullet>();
    blast->attack = blastAttack;
    // Uses the reach WidenBlast stored in the constructor, so the reach and the scale sent with
    // the blast belong together.
    Blast(*blast, SEnemyBlastBullet::kLifetime, attackRadius);
    SEnemyTrapUnit::OnDeath();
}

SEnemyMine::SEnemyMine(std::string_view prefix, const Game::Common::TrapLevels& levels, uint8_t triggerKind)
    : SEnemyTrapUnit(prefix, levels), triggerKind_(triggerKind)
{
    // Update lifts this just before the mine kills itself.
    invincible = true;
    canBeTargeted = false;
    canBeKnockedBack = false;
    WidenBlast(levels[2]);
}

void SEnemyMine::Update()
{
    // The HP test keeps a mine that has already fallen from setting itself off again.
    if (hp > 0.0f && SomeoneNear()) {
        // Must come before the Damage call, which is meant to fell the mine that has been
        // invincible until now.
        invincible = false;
        Game::DamageInfo self;
        // The whole HP, rounded up: a mine with a fraction of a point left still goes off.
        self.attack = Game::TruncateToInt32(std::ceil(hp));
        // The mine's own hit carries the kind its constructor was given, the same number its blast
        // bullet reports.
        self.kind = triggerKind_;
        Damage(true, -1, fieldNumber, self);
    }
    SEnemyTrapUnit::Update();
}

bool SEnemyMine::SomeoneNear()
{
    const std::vector<Game::SObject*> found = QueryTargets(*this, Game::kHostileEnemyBit, searchRadius);
    // Units that traps summoned carry no drop, so mines never set each other off.
    return std::any_of(found.begin(), found.end(), [this](const Game::SObject* object) {
        if (object == nullptr || object == this) return false;
        // An enemy sets the mine off only if it drops items; a found object of another type does
        // so without that test.
        return object->GetObjectType() != Game::kObjectEnemy || static_cast<const Game::SEnemy*>(object)->dropsItems;
    });
}

SEnemyMineBomb::SEnemyMineBomb(const Game::Common::TrapLevels& levels)
    : SEnemyMine("EnemyMineBomb", levels, kMineBombTrigger)
{
    // The mine bomb takes its strength from the first level, where the bomb takes it from the
    // second.
    blastAttack = TenthALevel(bullets[0].attack, levels[0]);
}

void SEnemyMineBomb::OnDeath()
{
    const auto blast = MakeReference<SEnemyMineBombBullet>();
    blast->attack = blastAttack;
    Blast(*blast, SEnemyBlastBullet::kLifetime, attackRadius);
    SEnemyMine::OnDeath();
}

SEnemyStunMine::SEnemyStunMine(const Game::Common::TrapLevels& levels)
    : SEnemyMine("EnemyStunMine", levels, kStunMineTrigger)
{
    // The fraction is cut off, so 90.7 in the table stuns for 90 frames.
    stunFrames = Game::TruncateToInt32(bullets[0].ex1);
}

void SEnemyStunMine::OnDeath()
{
    const auto blast = MakeReference<SEnemyStunMineBullet>();
    blast->stunFrames = std::max(stunFrames, 1);
    // This blast lives as long as its stun instead of the common 50 ticks: 120 frames give 120 for
    // both, while 0 gives a stun of 1 and a lifetime of 2.
    Blast(*blast, std::max(stunFrames, kShortestStunBlast), attackRadius);
    SEnemyMine::OnDeath();
}

}  // namespace KwM::Enemy
