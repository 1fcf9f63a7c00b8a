#pragma once

#include "model/common/DamageInfo.h"

namespace KwM::Game {

// One hit found by a client bullet: the common hit record plus the knock-back on the ground that
// the hit heroine keeps and the server is told of.
struct ClientDamageInfo : DamageInfo {
    float knockBackX = 0.0f;
    float knockBackZ = 0.0f;
};

}  // namespace KwM::Game
