#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <utility>

#include "FairyHarness.h"
#include "model/server/SWorld.h"

// What the boss tests share: the fairies' stage with every record a boss, the values every boss
// test pins, and a boss standing where a test wants it.
namespace KwM::Game::Testing {

using BossValue = std::pair<const char16_t*, float>;

// The fairies' set-up with every enemy record a boss (a named boss whose record does not make it a
// boss ends the wave at once), and under every prefix ("EnemyGlimbry" + "_HP"...) the values below:
// standing and never looking for a target by itself; shots of 6 at speed 4, radius 12, living 40
// ticks and pushing by 2; still skills of 10 that live 200 ticks, with a radius of 48 and a box 64
// wide. Then the test's own values, under every prefix too.
inline KindHarness::Setup BossSetup(std::span<const char16_t* const> prefixes, std::initializer_list<BossValue> own)
{
    static constexpr BossValue kShared[] = {
        {u"_Speed", 0.0f},
        {u"_SearchingRadius", 0.0f},
        {u"_Bullet_Attack", 6.0f},
        {u"_Bullet_Speed", 4.0f},
        {u"_Bullet_Radius", 12.0f},
        {u"_Bullet_ExistingTime", 40.0f},
        {u"_Bullet_Ex1", 2.0f},
        {u"_Bullet_Sub1_Attack", 10.0f},
        {u"_Bullet_Sub1_ExistingTime", 200.0f},
        {u"_Bullet_Sub1_Speed", 0.0f},
        {u"_Bullet_Sub1_Radius", 48.0f},
        {u"_Bullet_Sub1_Width", 64.0f},
        {u"_Bullet_Sub1_DistanceForwardOffset", 0.0f},
    };
    KindHarness::Setup setup = FairySetup();
    for (Common::EnemyParameter& record : setup.enemyParameters) record.isBoss = true;
    for (const char16_t* prefix : prefixes) {
        const std::u16string name(prefix);
        for (const auto& [suffix, value] : kShared) setup.parameters.emplace_back(name + suffix, value);
        for (const auto& [suffix, value] : own) setup.parameters.emplace_back(name + suffix, value);
    }
    return setup;
}

// A boss of the kind spawned near (x, z) as a stage spawns it, facing east, mirrored everywhere;
// its cut-in is over at once, as the players' clients would end it.
inline SEnemy& StandingBoss(KindHarness& game, uint8_t kind, float x, float z, int32_t record)
{
    SEnemy* boss = game.SpawnEnemyNear(kind, x, z, record);
    EXPECT_NE(boss, nullptr);
    game.Server().bossCutin = false;
    boss->facingX = 1.0f;
    boss->facingZ = 0.0f;
    EXPECT_TRUE(game.Sync());
    return *boss;
}

}  // namespace KwM::Game::Testing
