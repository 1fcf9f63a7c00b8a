/*
 * Adds a push to Fenlo's normal shot and sets her aim guides.
 */
#include "model/player/PlayerFenlo.h"

namespace KwM::Player {

void PlayerFenloBullet::Update()
{
    // Direction is set after construction, so the push is worked out here.
    knockBackX = directionX * push_;
    knockBackZ = directionZ * push_;
    NormalBullet::Update();
}

PlayerFenlo::PlayerFenlo() : ClientHeroine("PlayerFenlo")
{
    MarkRectangle(1, true);
    MarkCircle(2);
    MarkRectangle(3, true);
}

Game::ClientBullet* PlayerFenlo::CreateBullet(int32_t type, int32_t level)
{
    return type == 0 ? new PlayerFenloBullet(Set(0), level) : nullptr;
}

}  // namespace KwM::Player
