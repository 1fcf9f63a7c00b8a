#pragma once

#include <cstdint>

namespace KwM::Game {
class SWorld;
}

namespace KwM::Player {

// The cap on the units that a heroine kind calls to the players' side, shared by every heroine of
// that kind on the server world's first field: `perHeroine` of them for each such heroine. When the
// units of the enemy kind on the players' side (of any caller) already fill it, the oldest of them
// takes 10000 damage to make room for the next. Only that field is looked at.
void MakeRoomForSummon(Game::SWorld& world, uint8_t enemyKind, uint8_t heroineKind, int32_t perHeroine);

}  // namespace KwM::Player
