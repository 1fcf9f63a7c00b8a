#pragma once

#include <string_view>

#include "model/enemy/ServerEnemy.h"

namespace KwM::Enemy {

// A fighter that a heroine or a named enemy sets on the field: it stays when a preparation phase
// clears the field, drops no power-up, counts for no wave, and its level changes nothing.
class SEnemySummonedFighter : public ServerEnemy {
public:
    LevelRule GetLevelRule() const override { return LevelRule::kKeepsTableHp; }

protected:
    explicit SEnemySummonedFighter(std::string_view prefix) : ServerEnemy(prefix)
    {
        vanishesAtPreparation = false;
        dropsItems = false;
        countsForWave = false;
    }
};

}  // namespace KwM::Enemy
