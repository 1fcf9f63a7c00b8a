/*
 * Turns each type 0 attack into one bullet, giving it size, damage, side and direction before it
 * is added to the field.
 */
#include "model/enemy/ClientEnemyAmbrin.h"

#include "model/player/LevelScale.h"
#include "model/server/SPlayer.h"

namespace KwM::Enemy {

ClientEnemyAmbrinBullet::ClientEnemyAmbrinBullet(const Game::BulletParameter& set, int32_t level)
{
    lifetime = Game::TruncateToInt32(set.existingTime);
    attack = set.attack * Player::NormalScale(level);
    rectangleWidth = set.width;
    rectangleLength = set.height;
    forwardOffset = set.distanceForwardOffset;
    maximumHits = kMaximumHits;
    // Using up the hits does not end the bullet; only its lifetime does.
    finishAtMaximum = false;
}

void ClientEnemyAmbrin::FireBullet(int32_t type)
{
    if (type != 0) return;
    const Game::BulletParameter& set = Set();
    const auto shot = MakeReference<ClientEnemyAmbrinBullet>(set, OwnerLevel(Game::SPlayer::kSkillSub2));
    shot->targetSide = IsHostile() ? Game::ClientBullet::kHitsFriendly : Game::ClientBullet::kHitsHostile;
    shot->directionX = facingX;
    shot->directionZ = facingZ;
    // The start height scales with the summon: a bulletHeight of 0.5 is half of height above y.
    Add(*shot, x + set.distanceForward * facingX, y + set.bulletHeight * height, z + set.distanceForward * facingZ);
}

}  // namespace KwM::Enemy
