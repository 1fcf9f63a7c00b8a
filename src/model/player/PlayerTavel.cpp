/*
 * Marks the aim of a heroine's three skills at construction and makes a bullet for attack type 0
 * alone.
 */
#include "model/player/PlayerTavel.h"

#include "model/player/LevelScale.h"

namespace KwM::Player {

// The default base constructor runs here, so the set's values must be copied by hand.
PlayerTavelBullet::PlayerTavelBullet(const Game::BulletParameter& set, int32_t level)
{
    attack = set.attack * NormalScale(level);
    lifetime = Game::TruncateToInt32(set.existingTime);
    speed = set.speed;
    circleRadius = set.radius;
}

PlayerTavel::PlayerTavel() : ClientHeroine("PlayerTavel")
{
    MarkRectangle(1);
    MarkCircle(2);
    MarkCircle(3);
}

Game::ClientBullet* PlayerTavel::CreateBullet(int32_t type, int32_t level)
{
    return type == 0 ? new PlayerTavelBullet(Set(0), level) : nullptr;
}

}  // namespace KwM::Player
