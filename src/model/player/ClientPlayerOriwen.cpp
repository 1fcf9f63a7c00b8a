/*
 * Gives types 1 to 3 rectangle guides with their forward offset, and makes a shot only for type 0.
 */
#include "model/player/ClientPlayerOriwen.h"

namespace KwM::Player {

ClientPlayerOriwen::ClientPlayerOriwen() : ClientHeroine("PlayerOriwen")
{
    for (int32_t type = 1; type < kSets; ++type) MarkRectangle(type, true);
}

Game::ClientBullet* ClientPlayerOriwen::CreateBullet(int32_t type, int32_t level)
{
    return type == 0 ? new ClientOriwenBullet(Set(0), level) : nullptr;
}

}  // namespace KwM::Player
