#pragma once

#include <cstdint>
#include <string_view>

#include "model/enemy/ClientEnemy.h"

namespace KwM::Enemy {

// A client enemy whose attack is one shot of class Bullet along its facing, for ordinary attacks
// and attacks on traps in the way (the latter also hit blocking traps).
template <class Bullet>
class EnemyStraightShooter : public ClientEnemy {
public:
    void FireBullet(int32_t type) override
    {
        if (IsShotType(type)) Shoot<Bullet>(type, rule_);
    }

protected:
    EnemyStraightShooter(std::string_view prefix, const ShotRule& rule) : ClientEnemy(prefix, true), rule_(rule) {}

private:
    ShotRule rule_;
};

}  // namespace KwM::Enemy
