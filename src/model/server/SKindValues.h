#pragma once

#include <cstdint>

#include "model/server/SEnemy.h"
#include "model/server/SPlayer.h"
#include "model/server/STrap.h"

// The values of the heroine and enemy bases that the world reads and writes for the tick, the
// packer and the stage events. They are read through these few functions so that the world builds
// against the bases as they grow: a value a base does not hold yet reads as its neutral default.
namespace KwM::Game::KindValues {

template <class T = SEnemy>
inline void SetGoal(T& enemy, int32_t goal)
{
    if constexpr (requires { enemy.routeIndex = goal; }) enemy.routeIndex = goal;
}

template <class T = SEnemy>
inline int32_t MoneyReward(const T& enemy)
{
    if constexpr (requires { enemy.money; }) {
        return static_cast<int32_t>(enemy.money);
    } else {
        return 0;
    }
}

// Summoned helpers that the wave does not wait for leave themselves out.
template <class T = SEnemy>
inline bool CountsForWave(const T& enemy)
{
    if constexpr (requires { enemy.countsForWave; }) {
        return enemy.countsForWave;
    } else {
        return true;
    }
}

// The player whose heroine summoned the enemy to the players' side; -1 for the stage's enemies.
template <class T = SEnemy>
inline int32_t OwnerPlayer(const T& enemy)
{
    if constexpr (requires { enemy.ownerPlayerNumber; }) {
        return enemy.ownerPlayerNumber;
    } else {
        return -1;
    }
}

// Whether the enemy leaves its body in the world at preparation.
template <class T = SEnemy>
inline bool VanishesAtPreparation(const T& enemy)
{
    if constexpr (requires { enemy.vanishesAtPreparation; }) {
        return enemy.vanishesAtPreparation;
    } else {
        return true;
    }
}

// A client's hit pushes the enemy by the vector it sent.
template <class T = SEnemy>
inline void SetKnockBack(T& enemy, float x, float z)
{
    if constexpr (requires { enemy.knockBackX = x; enemy.knockBackZ = z; }) {
        enemy.knockBackX = x;
        enemy.knockBackZ = z;
    }
}

// A wave starts with every trap idle.
template <class T = STrap>
inline void ResetCycle(T& trap)
{
    if constexpr (requires { trap.ResetCycle(); }) trap.ResetCycle();
}

template <class T = SPlayer>
inline float Mp(const T& heroine)
{
    if constexpr (requires { heroine.mp; }) {
        return heroine.mp;
    } else {
        return 0.0f;
    }
}

// Refills MP where the heroine regenerates it.
template <class T = SPlayer>
inline void RefillMp(T& heroine, bool onlyRegenerating)
{
    if constexpr (requires { heroine.mp = heroine.maxMp; heroine.mpRegeneration; }) {
        if (!onlyRegenerating || heroine.mpRegeneration > 0.0f) heroine.mp = heroine.maxMp;
    }
}

}  // namespace KwM::Game::KindValues
