#include "model/enemy/ClientEnemy.h"

#include <cmath>
#include <string>

#include "model/client/World.h"
#include "model/common/Angles.h"

namespace KwM::Enemy {
namespace {

constexpr float kShotHeight = 0.75f;  // of the shooter's height

}  // namespace

ClientEnemy::ClientEnemy(std::string_view prefix, bool shoots)
{
    hp = maxHp = Game::ReadParameter(prefix, u"_HP");
    money = Game::TruncateToInt32(Game::ReadParameter(prefix, u"_Money"));
    if (shoots) set_.Load(std::string(prefix) + "_Bullet");
}

bool ClientEnemy::Aim(Game::ClientBullet& bullet, int32_t type, const ShotRule& rule, float turnDegrees)
{
    Game::World* world = GetWorld();
    if (world == nullptr) return false;
    float directionX = facingX;
    float directionZ = facingZ;
    if (turnDegrees != 0.0f) {
        // Turned about its angle, keeping the facing's length.
        const float angle = std::atan2(facingZ, facingX) + turnDegrees * Game::kDegreesToRadians;
        const float length = std::hypot(facingX, facingZ);
        directionX = length * std::cos(angle);
        directionZ = length * std::sin(angle);
    }
    const Game::BulletParameter& set = rule.set != nullptr ? *rule.set : set_;
    bullet.lifetime = Game::TruncateToInt32(set.existingTime);
    const float attack = rule.truncatedAttack ? std::trunc(set.attack) : set.attack;
    bullet.attack = attack * attackFactor;
    bullet.targetSide = IsHostile() ? Game::ClientBullet::kHitsFriendly : Game::ClientBullet::kHitsHostile;
    if (rule.box) {
        bullet.rectangleWidth = set.width;
        bullet.rectangleLength = set.height;
        bullet.forwardOffset = set.distanceForwardOffset;
    } else {
        bullet.circleRadius = rule.radius > 0.0f ? rule.radius : set.radius;
    }
    bullet.maximumHits = rule.hits;
    bullet.finishAtMaximum = rule.vanishes;
    bullet.alsoHitsTraps = type == kAttackWithoutPath;
    // Every shot's direction is the way it flies, the named bosses' shots too: its look (an arrow's
    // turned picture, its flight effect) and the fall of a character it fells follow it, where a
    // shot without one would point one fixed way wherever it flew.
    bullet.directionX = directionX;
    bullet.directionZ = directionZ;
    bullet.velocityX = set.speed * rule.speedFactor * directionX;
    bullet.velocityZ = set.speed * rule.speedFactor * directionZ;
    if (rule.pushes) {
        bullet.knockBackX = set.ex1 * directionX;
        bullet.knockBackZ = set.ex1 * directionZ;
    }
    const float ahead = rule.startsAhead ? set.distanceForward : 0.0f;
    world->PutAt(bullet, x + ahead * directionX, y + kShotHeight * height, z + ahead * directionZ);
    return world->AddObject(&bullet, fieldNumber);
}

void ClientEnemy::StartVolley(int32_t type)
{
    if (!IsShotType(type)) return;
    volleyType = type;
    stepCount = 0;
}

bool ClientEnemy::VolleyShotDue() const
{
    return IsShotType(volleyType) && VolleyShoots(set_, stepCount);
}

bool VolleyShoots(const Game::BulletParameter& set, int32_t frame)
{
    // Data with an AttackSpeed below 1 would divide by zero.
    const int32_t interval = set.ShotInterval();
    const int32_t delay = Game::TruncateToInt32(set.delayTime);
    const int64_t offset = static_cast<int64_t>(frame) - delay;
    // The volley's time is Count whole spacings, so it fires its Count shots and no more: timed by
    // the AttackSpeed with its fraction, an AttackSpeed of 10.5 would fit a fourth shot of three
    // in before the time runs out.
    return offset % interval == 0 && static_cast<int64_t>(set.count) * interval > frame;
}

}  // namespace KwM::Enemy
