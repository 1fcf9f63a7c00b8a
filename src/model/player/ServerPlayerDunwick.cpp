/*
 * Builds the bullets of Dunwick's three skills, each of which has its effect on one tick and
 * otherwise just runs the base update. CreateBullet makes the bullet; when its age meets the
 * trigger, it puts down a barricade, calls a minion or hands out the Spell's effect. The barricade
 * and Spell bullets keep no pointer to Dunwick: they look her up by attacker and fieldNumber, and
 * allow for her being gone.
 */
#include "model/player/ServerPlayerDunwick.h"

#include <algorithm>
#include <vector>

#include "model/common/CollisionGroups.h"
#include "model/player/DunwickBarricade.h"
#include "model/player/DunwicksMinion.h"
#include "model/player/LevelScale.h"
#include "model/player/SummonCap.h"
#include "model/server/SEnemy.h"
#include "model/server/SWorld.h"

namespace KwM::Player {
namespace {

// The world query that finds characters of both sides.
// The summons act on the second tick of their bullet.
constexpr int32_t kActingAge = 1;

}  // namespace

ServerDunwickBulletSub1::ServerDunwickBulletSub1(const Game::BulletParameter& set, int32_t level)
    : level_(level), cost_(set.mp)
{
    lifetime = Game::TruncateToInt32(set.existingTime);
}

void ServerDunwickBulletSub1::Update()
{
    if (age == kActingAge && GetWorld() != nullptr) PutBarricade();
    ServerBullet::Update();
}

void ServerDunwickBulletSub1::PutBarricade()
{
    Game::SPlayer* dunwick = GetWorld()->FindObjectByOwner(attacker, fieldNumber);
    const auto barricade = MakeReference<ServerDunwickBarricade>();
    // A higher level lengthens the time between losses, so the barricade decays more slowly: level
    // 5 doubles the period from 60 to 120 ticks.
    barricade->decayPeriod = Game::TruncateToInt32(ServerDunwickBarricade::kDecayPeriod * SkillScale(level_));
    // Not on her own tile (cast from the edge's tile outward it would shut her in), nor in a wall;
    // whoever else stands there steps out of it. A cast that puts nothing down costs nothing.
    if (!GetWorld()->PutWall(*barricade, x, z, dunwick)) {
        // The refund stops at maxMp: with 95 of 100 MP and a cost of 20 she ends at 100. If she is
        // no longer found, nobody is refunded.
        if (dunwick != nullptr) dunwick->mp = std::min(dunwick->mp + cost_, dunwick->maxMp);
        return;
    }
    barricade->facingX = directionX;
    barricade->facingZ = directionZ;
    barricade->ownerPlayerNumber = attacker;
    barricade->trapSlot = -1;
    GetWorld()->AddObject(barricade.get(), 0);
}

ServerDunwickBulletSub2::ServerDunwickBulletSub2(const Game::BulletParameter& set, int32_t summonLevel)
    : summonLevel_(summonLevel)
{
    lifetime = Game::TruncateToInt32(set.existingTime);
}

void ServerDunwickBulletSub2::Update()
{
    if (age == kActingAge && GetWorld() != nullptr) CallMinion();
    ServerBullet::Update();
}

void ServerDunwickBulletSub2::CallMinion()
{
    Game::SWorld& world = *GetWorld();
    // Room is made before the new minion exists, so it is neither counted nor picked as the
    // oldest.
    MakeRoomForSummon(world, ServerDunwicksMinion::kKind, ServerPlayerDunwick::kKind, kMinionsPerDunwick);
    const auto minion = MakeReference<ServerDunwicksMinion>(attacker, summonLevel_);
    minion->facingX = directionX;
    minion->facingZ = directionZ;
    world.SpawnEnemyNear(minion.get(), x, z, -1, 0.0f);
}

ServerDunwickBulletSpell::ServerDunwickBulletSpell(const Game::BulletParameter& set, int32_t level)
    : reach_(set.radius),
      effectLength_(Game::ReadParameter("PlayerDunwick_Bullet_Spell", u"_Duration") * SkillScale(level)),
      triggerFrame_(set.ex1)
{
    lifetime = Game::TruncateToInt32(set.existingTime);
}

void ServerDunwickBulletSpell::Update()
{
    // The fraction of Ex1 is dropped, so 20.7 acts at age 20. The bullet must live to that age, or
    // the effect is never given.
    if (age == Game::TruncateToInt32(triggerFrame_) && GetWorld() != nullptr) Empower();
    ServerBullet::Update();
}

void ServerDunwickBulletSpell::Empower()
{
    Game::SWorld& world = *GetWorld();
    const int32_t frames = Game::TruncateToInt32(effectLength_);
    // She is looked up by number, not taken from the query, so her own distance from the bullet
    // does not matter.
    if (Game::SPlayer* dunwick = world.FindObjectByOwner(attacker, fieldNumber)) {
        OfferAffecter<ServerDunwickAffecter>(*dunwick, ServerDunwickAffecter::kName, frames);
    }
    // Copied: the query's list is the world's own.
    std::vector<Game::SEnemy*> minions;
    for (Game::SObject* object : world.QueryObjects(Game::kQueryBit, Game::kCharacterBit, x, z, reach_)) {
        if (object == nullptr || object->GetObjectType() != Game::kObjectEnemy) continue;
        auto* enemy = static_cast<Game::SEnemy*>(object);
        // The query returns both sides, so the owner's number picks out hers; the kind of minion
        // is not checked.
        if (enemy->ownerPlayerNumber == attacker) minions.push_back(enemy);
    }
    for (Game::SEnemy* minion : minions) OfferAffecter<ServerDunwickAffecter>(*minion, ServerDunwickAffecter::kName, frames);
}

void ServerDunwickAffecter::Apply(Game::SCharactor& owner)
{
    owner.attackFactor *= scales_.attack;
    owner.damageTakenFactor *= scales_.damage;
    owner.currentSpeed *= scales_.speed;
}

ReferencePtr<Game::ServerBullet> ServerPlayerDunwick::CreateBullet(int32_t type, const Game::BulletParameter& set, int32_t level)
{
    switch (type) {
    case kSkillSub1: return MakeReference<ServerDunwickBulletSub1>(set, level);
    // Sub2 takes keptUpgrade, not the level of the cast that the other two scale with.
    case kSkillSub2: return MakeReference<ServerDunwickBulletSub2>(set, keptUpgrade);
    case kSkillSpell: return MakeReference<ServerDunwickBulletSpell>(set, level);
    default: return nullptr;
    }
}

}  // namespace KwM::Player
