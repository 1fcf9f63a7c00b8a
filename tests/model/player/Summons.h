#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "model/server/SEnemy.h"
#include "model/server/STrap.h"
#include "model/server/SWorld.h"
#include "model/testing/KindHarness.h"

// Read-outs of the units and walls that heroines call or put down, in the server world's first
// field, in the field's order.
namespace KwM::Game::Testing {

inline std::vector<SEnemy*> ServerEnemies(const KindHarness& game, uint8_t kind)
{
    std::vector<SEnemy*> found;
    game.Server().GetField(0)->ForEach(kObjectEnemy, [&](SObject& object) {
        auto& enemy = static_cast<SEnemy&>(object);
        if (enemy.GetEnemyKind() == kind && enemy.hp > 0.0f) found.push_back(&enemy);
    });
    return found;
}

inline std::vector<STrap*> ServerTraps(const KindHarness& game, uint8_t kind)
{
    std::vector<STrap*> found;
    game.Server().GetField(0)->ForEach(kObjectTrap, [&](SObject& object) {
        auto& trap = static_cast<STrap&>(object);
        if (trap.GetTrapKind() == kind) found.push_back(&trap);
    });
    return found;
}

inline std::vector<int32_t> ObjectIds(const std::vector<SEnemy*>& enemies)
{
    std::vector<int32_t> ids;
    for (const SEnemy* enemy : enemies) ids.push_back(enemy->objectId);
    return ids;
}

// The player's heroine, put at (x, z) facing (facingX, facingZ), uses an attack whose bullet acts on
// its first or second tick; returns once that bullet has passed its second tick.
inline void UseSkillAt(KindHarness& game, int32_t player, int32_t type, float x, float z, float facingX = 1.0f,
                       float facingZ = 0.0f)
{
    int32_t before = -1;
    for (const ServerBullet* bullet : game.ServerBullets()) before = std::max(before, bullet->objectId);
    game.PlaceHeroine(player, x, z, facingX, facingZ);
    ASSERT_TRUE(game.Fire(player, type));
    const auto acted = [&] {
        const auto bullets = game.ServerBullets();
        return std::any_of(bullets.begin(), bullets.end(),
                           [&](const ServerBullet* bullet) { return bullet->objectId > before && bullet->age >= 2; });
    };
    ASSERT_TRUE(game.StepUntil(acted, 30));
}

}  // namespace KwM::Game::Testing
