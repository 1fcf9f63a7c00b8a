/*
 * Runs Selvane's firewall, her summon and her Spell. The fire's values are read once into fire_,
 * pass from CreateBullet to each firewall, and from there to the affecter that slows and burns the
 * enemy. The first two skills act in their bullet's Update, but the Spell acts inside
 * CreateBullet, through CastSpell, and its bullet is only a mark. CreateBullet therefore changes
 * the heroine and her summons, and must be called just once for each cast.
 */
#include "model/player/ServerSelvane.h"

#include <algorithm>
#include <vector>

#include "model/common/CollisionGroups.h"
#include "model/enemy/ServerEnemyAmbrin.h"
#include "model/player/LevelScale.h"
#include "model/server/SEnemy.h"
#include "model/server/SWorld.h"

namespace KwM::Player {
namespace {

// The world query that finds hostile characters.
constexpr uint8_t kBurnKind = ServerSelvaneBulletSub1::kKind;

float FirewallValue(std::u16string_view suffix)
{
    return Game::ReadParameter("PlayerSelvane_Trap_Firewall", suffix);
}

}  // namespace

ServerSelvaneBulletSub1::Fire ServerSelvaneBulletSub1::Fire::Read()
{
    // The values are matched to the fields of Fire by position, so both must keep the same order.
    return {FirewallValue(u"_Coefficient"), Game::TruncateToInt32(FirewallValue(u"_AffectingTime")),
            FirewallValue(u"_DamageTimeSpan")};
}

ServerSelvaneBulletSub1::ServerSelvaneBulletSub1(const Game::BulletParameter& set, int32_t level, const Fire& fire)
    : boxWidth_(set.width),
      boxHeight_(set.height),
      burnDamage_(set.attack),
      coefficient_(fire.coefficient),
      affectingTime_(fire.affectingTime),
      damageSpan_(fire.damageSpan)
{
    lifetime = ScaleSkillValue(set.existingTime, level);
    width = set.width;
    length = set.height;
    forwardOffset = set.distanceForwardOffset;
    maxHits = kMaxTouches;
    // Reaching the 32 touches must not end the fire, which goes on burning enemies through its own
    // query in Update.
    finishAtMaxHits = false;
}

void ServerSelvaneBulletSub1::Update()
{
    Game::SWorld* world = GetWorld();
    if (world != nullptr) {
        // Held: the query's list is the world's, and a burn may change the world.
        std::vector<ReferencePtr<Game::SObject>> inside;
        for (Game::SObject* object :
             world->QueryArea(Game::kQueryBit, Game::kHostileEnemyBit, x, z, boxWidth_, boxHeight_, 0.0f)) {
            // The cast to SCharactor below holds for these two object types, so anything else is
            // left out here.
            const bool character = object != nullptr && (object->GetObjectType() == Game::kObjectEnemy ||
                                                          object->GetObjectType() == Game::kObjectHeroine);
            if (character) inside.push_back(ReferencePtr<Game::SObject>::Share(object));
        }
        for (const ReferencePtr<Game::SObject>& object : inside) {
            // An enemy that steps out is no longer refreshed, but burns on for what is left of
            // affectingTime_.
            RefreshOrOfferAffecter<ServerSelvaneSub1Affecter>(static_cast<Game::SCharactor&>(*object),
                                                              ServerSelvaneSub1Affecter::kName, affectingTime_, coefficient_,
                                                              Game::TruncateToInt32(burnDamage_), damageSpan_, attacker,
                                                              fieldNumber);
        }
    }
    ServerBullet::Update();
}

float ServerSelvaneSub1Affecter::SpeedFactor(float coefficient, float resistance)
{
    if (coefficient >= 1.0f || coefficient == 0.0f) return coefficient;
    // The resistance multiplies the loss of speed, so 0 means no slowing and larger values slow
    // more. A coefficient of 0.6 gives 0.8 at resistance 0.5; at resistance 3 the result would be
    // negative and is held at 0.
    return std::max(1.0f - (1.0f - coefficient) * resistance, 0.0f);
}

void ServerSelvaneSub1Affecter::Apply(Game::SCharactor& owner)
{
    owner.currentSpeed *= SpeedFactor(coefficient_, owner.slowEfficacy);
    // A span below 1 from data burns on every tick rather than dividing by zero.
    if (Game::IsPeriodTick(frame_, Game::TruncateToInt32(damageSpan_))) {
        Game::DamageInfo burn;
        burn.attack = burnDamage_;
        burn.kind = kBurnKind;
        owner.Damage(true, player_, field_, burn);
    }
    // Counted up after the test, so the first tick is frame 0 and burns; a span of 30 burns at
    // frames 0, 30 and 60.
    ++frame_;
}

void ServerSelvaneBulletSub2::Update()
{
    if (age == 0 && GetWorld() != nullptr) {
        const auto ambrin = MakeReference<Enemy::ServerEnemyAmbrin>(attacker, summonLevel_);
        ambrin->facingX = directionX;
        ambrin->facingZ = directionZ;
        GetWorld()->SpawnEnemyNear(ambrin.get(), x, z, -1, 0.0f);
    }
    ServerBullet::Update();
}

void ServerSelvaneSpellAffecter::Apply(Game::SCharactor& owner)
{
    if (owner.GetObjectType() != Game::kObjectHeroine) return;
    auto& heroine = static_cast<Game::SPlayer&>(owner);
    for (const size_t skill : {size_t{0}, size_t{1}}) {
        // Takes 3 more ticks off these two cool-downs on each tick, stopping at 0: with 2 left it
        // gives 0, not -1.
        heroine.coolDowns[skill] = std::max(heroine.coolDowns[skill] - kExtraCountdown, 0);
    }
}

void ServerSelvane::CastSpell(const Game::BulletParameter& set)
{
    mp = maxMp;
    GetWorld()->GetField(fieldNumber)->ForEach(Game::kObjectEnemy, [this](Game::SObject& object) {
        auto& enemy = static_cast<Game::SEnemy&>(object);
        // Any enemy object in her field with her player number is healed, whatever its kind or
        // distance.
        if (enemy.ownerPlayerNumber == playerNumber) enemy.hp = enemy.maxHp;
    });
    // Casting again while the effect runs refills and heals once more but does not prolong it, as
    // OfferAffecter leaves a running effect its frames.
    OfferAffecter<ServerSelvaneSpellAffecter>(*this, ServerSelvaneSpellAffecter::kName,
                                              Game::TruncateToInt32(set.existingTime));
}

ReferencePtr<Game::ServerBullet> ServerSelvane::CreateBullet(int32_t type, const Game::BulletParameter& set, int32_t level)
{
    switch (type) {
    case kSkillSub1: return MakeReference<ServerSelvaneBulletSub1>(set, level, fire_);
    case kSkillSub2: return MakeReference<ServerSelvaneBulletSub2>(keptUpgrade);
    case kSkillSpell:
        CastSpell(set);
        return MakeReference<ServerSelvaneBulletSpell>(Game::TruncateToInt32(set.existingTime));
    default: return nullptr;
    }
}

}  // namespace KwM::Player
