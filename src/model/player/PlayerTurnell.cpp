/*
 * Marks circles for attack types 1 to 3 and creates a bullet for type 0 only, null otherwise.
 */
#include "model/player/PlayerTurnell.h"

namespace KwM::Player {

PlayerTurnell::PlayerTurnell() : ClientHeroine("PlayerTurnell")
{
    MarkCircle(1);
    MarkCircle(2);
    MarkCircle(3);
}

Game::ClientBullet* PlayerTurnell::CreateBullet(int32_t type, int32_t level)
{
    return type == 0 ? new PlayerTurnellBullet(Set(0), level) : nullptr;
}

}  // namespace KwM::Player
