#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace KwM::Game::Common {

// A tuning value by key, or the fallback when the key is absent: the parameter table's float
// look-up, handed in by whoever loads a stage.
using ParameterLookup = std::function<float(const std::u16string& key, float fallback)>;

// The multipliers and flags that a stage gives the enemies of its enemy events, shared by every
// event that names the same parameter name.
struct EnemyParameter {
    std::u16string name;
    float hp = 1.0f;
    float speed = 1.0f;
    float attack = 1.0f;
    float attackSpeed = 1.0f;
    float coolTime = 0.0f;
    float rigorTime = 0.0f;
    float delayTime = 0.0f;
    float playerDamageEfficacy = 1.0f;
    float trapDamageEfficacy = 1.0f;
    float slowEfficacy = 1.0f;
    float stunEfficacy = 1.0f;
    int32_t mode = 0;  // the stage mode; 0 none
    bool isBoss = false;
    bool isLarge = false;
    bool canRestart = false;

    // Fills every member from the keys `name` + suffix, each member's default as the fallback. An
    // empty lookup reads the process-wide parameter table.
    void Load(const std::u16string& parameterName, const ParameterLookup& parameters);
};

}  // namespace KwM::Game::Common
