#pragma once

#include <cstdint>

#include "model/server/ServerBullet.h"

namespace KwM::Game {

// The magic circle's strike that the server world fires by itself at an enemy near a goal.
class SMagicCircleBullet : public ServerBullet {
public:
    static constexpr uint8_t kKind = 116;

    uint8_t GetBulletKind() const override { return kKind; }
};

}  // namespace KwM::Game
