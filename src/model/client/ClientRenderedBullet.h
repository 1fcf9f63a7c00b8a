#pragma once

#include <cstdint>

#include "model/client/ClientBaseBullet.h"

namespace KwM::Game {

// Shows a bullet that only the server simulates: the mirror of every bullet kind without a client
// class of its own. It is never tested for hits here.
class ClientRenderedBullet : public ClientBaseBullet {
public:
    explicit ClientRenderedBullet(uint8_t kind) : kind_(kind) {}

    uint8_t GetBulletKind() const override { return kind_; }

private:
    uint8_t kind_;
};

}  // namespace KwM::Game
