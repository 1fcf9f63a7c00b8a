#pragma once

#include "model/server/BulletParameter.h"

namespace KwM::Player {

// The three factors of Dunwick's Spell, which both worlds apply to whoever holds its effect.
struct DunwickSpellScales {
    float attack = 1.0f;
    float damage = 1.0f;
    float speed = 1.0f;

    static DunwickSpellScales Load()
    {
        return {Game::ReadParameter("PlayerDunwick_Bullet_Spell", u"_AttackScale"),
                Game::ReadParameter("PlayerDunwick_Bullet_Spell", u"_DamageScale"),
                Game::ReadParameter("PlayerDunwick_Bullet_Spell", u"_SpeedScale")};
    }
};

}  // namespace KwM::Player
