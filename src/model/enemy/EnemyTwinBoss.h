#pragma once

#include "model/enemy/ClientEnemy.h"

namespace KwM::Enemy {

// The clients' half of the twin bosses Tavel and Zelphine: in stage mode 1 they have twice their
// HP, as the server gives them.
template <class Base>
class EnemyTwinBoss : public Base {
public:
    using Base::Base;

    void CreateBody() override
    {
        if (this->mode == 1) {
            this->hp *= 2.0f;
            this->maxHp *= 2.0f;
        }
        Base::CreateBody();
    }
};

}  // namespace KwM::Enemy
