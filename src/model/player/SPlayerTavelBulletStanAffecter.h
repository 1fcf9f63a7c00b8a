#pragma once

#include <cstdint>

#include "model/server/SCharactor.h"
#include "model/server/SCharactorAffecter.h"

namespace KwM::Player {

// A stun: while it lasts, an enemy that holds it stands still and may not act; on a heroine it
// does nothing. The clients show it (visual type 5). Other kinds' stuns use it too.
class SPlayerTavelBulletStanAffecter : public Game::SCharactorAffecter {
public:
    static constexpr uint8_t kVisualType = 5;

    SPlayerTavelBulletStanAffecter() : SCharactorAffecter(0, kVisualType, 0) {}

    void Apply(Game::SCharactor& owner) override
    {
        if (owner.GetObjectType() != Game::kObjectEnemy) return;
        owner.currentSpeed = 0.0f;
        owner.mayAct = false;
    }
};

}  // namespace KwM::Player
