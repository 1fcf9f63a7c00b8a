#include "model/player/SPlayerBraskor.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "model/common/CollisionGroups.h"
#include "model/player/LevelScale.h"
#include "model/server/STrap.h"
#include "model/server/SWorld.h"

namespace KwM::Player {
namespace {

constexpr float kQuarterTurnDegrees = 90.0f;

// A period of less than a tick from data burns on every tick instead of dividing by zero.
int32_t PeriodOf(const Game::BulletParameter& set) { return std::max(Game::TruncateToInt32(set.ex1), 1); }

// Every trap of `found` (a world query's list) takes the blast's damage.
void BurnTraps(const std::vector<Game::SObject*>& found, const Game::ServerBullet& blast)
{
    // Held: the list is the world's, and a trap may leave the world when it breaks.
    std::vector<ReferencePtr<Game::STrap>> traps;
    for (Game::SObject* object : found) {
        if (object != nullptr && object->GetObjectType() == Game::kObjectTrap) {
            traps.push_back(ReferencePtr<Game::STrap>::Share(static_cast<Game::STrap*>(object)));
        }
    }
    Game::DamageInfo hit;
    hit.attack = Game::TruncateToInt32(blast.attack);
    hit.kind = blast.GetBulletKind();
    for (const ReferencePtr<Game::STrap>& trap : traps) {
        if (trap->hp > 0.0f) trap->Damage(true, blast.attacker, blast.fieldNumber, hit);
    }
}

}  // namespace

SPlayerBraskorBulletSub1::SPlayerBraskorBulletSub1(const Game::BulletParameter& set)
{
    lifetime = Game::TruncateToInt32(set.existingTime);
    attack = set.attack * kDamageFactor;
    width = set.width;
    length = set.height;
    maxHits = kMaxHits;
    interval = PeriodOf(set);
}

void SPlayerBraskorBulletSub1::OnIntervalStart()
{
    Game::SWorld* world = GetWorld();
    if (world == nullptr) return;
    // The traps burn in the rectangle her aim marker shows (Width across the rectangle's way,
    // Height along it), a quarter turn from the one the bullet hits characters with.
    const float degrees = std::atan2(directionZ, directionX) * 180.0f / std::numbers::pi_v<float> + kQuarterTurnDegrees;
    BurnTraps(world->QueryArea(Game::kTrapBit, Game::kTrapBit, x + directionX * forwardOffset,
                               z + directionZ * forwardOffset, width, length, degrees),
              *this);
}

SPlayerBraskorBlast::SPlayerBraskorBlast(const Game::BulletParameter& set, int32_t level, int32_t hitsPerPeriod)
    : blastRadius_(set.radius), delay_(static_cast<uint32_t>(std::max(Game::TruncateToInt32(set.ex2), 0)))
{
    lifetime = Game::TruncateToInt32(set.existingTime);
    attack = set.attack * SkillScale(level);
    maxHits = hitsPerPeriod;
    interval = PeriodOf(set);
}

void SPlayerBraskorBlast::Update()
{
    if (static_cast<uint32_t>(age) < delay_) {
        ServerBullet::Update();
        return;
    }
    radius = blastRadius_;
    RepeatingHitBullet::Update();
}

void SPlayerBraskorBlast::OnIntervalStart()
{
    Game::SWorld* world = GetWorld();
    if (world != nullptr) BurnTraps(world->QueryObjects(Game::kTrapBit, Game::kTrapBit, x, z, blastRadius_), *this);
}

ReferencePtr<Game::ServerBullet> SPlayerBraskor::CreateBullet(int32_t type, const Game::BulletParameter& set,
                                                              int32_t level)
{
    switch (type) {
    case kSkillSub1:
        PlaceSideRectangle(set, -SPlayerBraskorBulletSub1::kFanDegrees);
        PlaceSideRectangle(set, SPlayerBraskorBulletSub1::kFanDegrees);
        return MakeReference<SPlayerBraskorBulletSub1>(set);
    case kSkillSub2: return MakeReference<SPlayerBraskorBulletSub2>(set, level);
    case kSkillSpell: return MakeReference<SPlayerBraskorBulletSpell>(set, level);
    default: return nullptr;
    }
}

// Placed as the middle one is, along her facing turned by `degrees`.
void SPlayerBraskor::PlaceSideRectangle(const Game::BulletParameter& set, float degrees)
{
    Game::SWorld* world = GetWorld();
    if (world == nullptr) return;
    const float turn = degrees * std::numbers::pi_v<float> / 180.0f;
    const float directionX = facingX * std::cos(turn) - facingZ * std::sin(turn);
    const float directionZ = facingX * std::sin(turn) + facingZ * std::cos(turn);
    const ReferencePtr<SPlayerBraskorBulletSub1> side = MakeReference<SPlayerBraskorBulletSub1>(set);
    side->attacker = playerNumber;
    world->PutAt(*side, x + directionX * set.distanceForward, y + height * set.bulletHeight,
                 z + directionZ * set.distanceForward);
    side->directionX = directionX;
    side->directionZ = directionZ;
    side->forwardOffset = set.distanceForwardOffset;
    world->AddObject(side.get(), fieldNumber);
}

}  // namespace KwM::Player
