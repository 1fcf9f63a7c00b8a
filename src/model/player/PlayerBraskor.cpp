/*
 * Sets Braskor's aim guides and makes her normal shot; CreateBullet returns null for every type
 * but 0.
 */
#include "model/player/PlayerBraskor.h"

namespace KwM::Player {

PlayerBraskor::PlayerBraskor() : ClientHeroine("PlayerBraskor")
{
    MarkRectangle(1, true);
    MarkCircle(2);
    MarkCircle(3);
}

Game::ClientBullet* PlayerBraskor::CreateBullet(int32_t type, int32_t level)
{
    return type == 0 ? new PlayerBraskorBullet(Set(0), level) : nullptr;
}

}  // namespace KwM::Player
