/*
 * Makes the bullets of Ashve's skills and carries out their effects. CreateBullet returns a blast
 * for Sub1 and the Spell; for Sub2 it puts the power-up on her straight away and returns only its
 * marker. A blast waits until its age equals the delay, then within one tick damages the enemies
 * around its centre, lets OnBlast take its price and offers the heroine the HP hold.
 */
#include "model/player/SPlayerAshve.h"

#include <utility>
#include <vector>

#include "model/common/CollisionGroups.h"
#include "model/player/LevelScale.h"
#include "model/server/SEnemy.h"
#include "model/server/SWorld.h"

namespace KwM::Player {

SPlayerAshveBlast::SPlayerAshveBlast(const Game::BulletParameter& set, int32_t level, std::string holdName)
    : blastRadius_(set.radius), delay_(Game::TruncateToInt32(set.ex2)), holdName_(std::move(holdName))
{
    lifetime = Game::TruncateToInt32(set.existingTime);
    attack = set.attack * SkillScale(level);
}

void SPlayerAshveBlast::Update()
{
    if (age == delay_ && GetWorld() != nullptr) {
        // The heroine is looked up at the blast tick, not at the cast. If she is gone by then, the
        // tick passes with no damage, cost or hold.
        if (Game::SPlayer* heroine = GetWorld()->FindObjectByOwner(attacker, fieldNumber)) Blast(*heroine);
    }
    ServerBullet::Update();
}

void SPlayerAshveBlast::Blast(Game::SPlayer& heroine)
{
    Game::SWorld& world = *GetWorld();
    float centreX = 0.0f;
    float centreZ = 0.0f;
    Centre(heroine, centreX, centreZ);
    // Held: the query's list is the world's, and a death may change the world.
    std::vector<ReferencePtr<Game::SObject>> found;
    for (Game::SObject* object :
         world.QueryObjects(Game::kCharacterBit, Game::kHostileEnemyBit, centreX, centreZ, blastRadius_)) {
        if (object != nullptr && object->GetObjectType() == Game::kObjectEnemy) {
            found.push_back(ReferencePtr<Game::SObject>::Share(object));
        }
    }
    Game::DamageInfo hit;
    hit.attack = Game::TruncateToInt32(attack);
    hit.kind = GetBulletKind();
    for (const ReferencePtr<Game::SObject>& enemy : found) {
        static_cast<Game::SEnemy&>(*enemy).Damage(true, attacker, fieldNumber, hit);
    }
    OnBlast();
    // The hold covers what the delay leaves: a lifetime of 300 and a delay of 60 give 240.
    OfferAffecter<SPlayerAshveSub1Affecter>(heroine, holdName_, lifetime - delay_);
}

SPlayerAshveBulletSub1::SPlayerAshveBulletSub1(const Game::BulletParameter& set, int32_t level)
    : SPlayerAshveBlast(set, level, "__PlayerAshvelSub1"), lifeCost_(Game::TruncateToInt32(set.ex1))
{
}

void SPlayerAshveBulletSub1::Centre(const Game::SPlayer& heroine, float& centreX, float& centreZ) const
{
    centreX = heroine.x;
    centreZ = heroine.z;
}

void SPlayerAshveBulletSub1::OnBlast()
{
    // Paid even when the blast found no enemy.
    GetWorld()->AddLife(-lifeCost_);
}

void SPlayerAshveSub2Affecter::Apply(Game::SCharactor& owner)
{
    if (owner.GetObjectType() != Game::kObjectHeroine) return;
    owner.attackFactor += attackBonus_;
    owner.currentSpeed += speedBonus_;
    // Her own age sets the beat, not the effect's: when it begins at age 100, the first loss comes
    // at 105.
    if (owner.age % kCostPeriod != 0) return;
    Game::DamageInfo cost;
    cost.attack = Game::TruncateToInt32(hpCost_);
    owner.Damage(true, -1, owner.fieldNumber, cost);
}

ReferencePtr<Game::ServerBullet> SPlayerAshve::CreateBullet(int32_t type, const Game::BulletParameter& set, int32_t level)
{
    switch (type) {
    case kSkillSub1: return MakeReference<SPlayerAshveBulletSub1>(set, level);
    case kSkillSub2: {
        // The fraction is dropped after scaling: 101 ticks at a scale of 1.5 become 151.
        const int32_t frames = Game::TruncateToInt32(SkillScale(level) * set.existingTime);
        OfferAffecter<SPlayerAshveSub2Affecter>(*this, kPowerUpName, frames, set.attack, set.speed, set.ex1);
        return MakeReference<SPlayerAshveBulletSub2>(frames);
    }
    case kSkillSpell: return MakeReference<SPlayerAshveBulletSpell>(set, level);
    default: return nullptr;
    }
}

}  // namespace KwM::Player
