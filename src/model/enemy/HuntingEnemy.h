#pragma once

#include <string_view>

#include "model/enemy/ServerEnemy.h"

namespace KwM::Enemy {

// The server half of a kind that hunts instead of following its route: it rides straight for the
// nearest heroine (its goal only while none is on the field; the nearest hostile enemy while it is
// turned), passing traps, so its way is never blocked and all its attacks are ordinary ones. It
// chases and attacks at "_AttackingSpeed" when that is larger.
class HuntingEnemy : public ServerEnemy {
protected:
    explicit HuntingEnemy(std::string_view prefix) : ServerEnemy(prefix, {.attackingSpeed = true})
    {
        huntsHeroines = true;
        passesTraps = true;
    }
};

}  // namespace KwM::Enemy
