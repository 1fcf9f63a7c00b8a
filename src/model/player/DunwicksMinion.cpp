/*
 * Answers each valid shot type with one straight bullet, aimed where the minion faces, sided by
 * its hostility and grown by its owner's Sub2 level.
 */
#include "model/player/DunwicksMinion.h"

#include "model/server/SPlayer.h"

namespace KwM::Player {

void ClientDunwicksMinion::FireBullet(int32_t type)
{
    if (!IsShotType(type)) return;
    const auto shot = MakeReference<ClientDunwicksMinionBullet>(Set(), OwnerLevel(Game::SPlayer::kSkillSub2), attackFactor);
    shot->targetSide = IsHostile() ? Game::ClientBullet::kHitsFriendly : Game::ClientBullet::kHitsHostile;
    shot->directionX = facingX;
    shot->directionZ = facingZ;
    Add(*shot, x, y, z);
}

}  // namespace KwM::Player
