/*
 * Sets Quenby's aim guides and makes her normal shot; CreateBullet returns null for every type but
 * 0.
 */
#include "model/player/PlayerQuenby.h"

namespace KwM::Player {

PlayerQuenby::PlayerQuenby() : ClientHeroine("PlayerQuenby")
{
    MarkRectangle(1, true);
    MarkCircle(2, true);
    MarkRectangle(3, true);
}

Game::ClientBullet* PlayerQuenby::CreateBullet(int32_t type, int32_t level)
{
    return type == 0 ? new PlayerQuenbyBullet(Set(0), level) : nullptr;
}

}  // namespace KwM::Player
