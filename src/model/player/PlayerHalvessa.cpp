/*
 * Sets Halvessa's aim guides and makes her normal shot; CreateBullet returns null for every type
 * but 0.
 */
#include "model/player/PlayerHalvessa.h"

namespace KwM::Player {

PlayerHalvessa::PlayerHalvessa() : ClientHeroine("PlayerHalvessa")
{
    MarkRectangle(1, true);
    MarkRectangle(2, true);
    MarkCircle(3, true);
}

Game::ClientBullet* PlayerHalvessa::CreateBullet(int32_t type, int32_t level)
{
    return type == 0 ? new PlayerHalvessaBullet(Set(0), level) : nullptr;
}

}  // namespace KwM::Player
