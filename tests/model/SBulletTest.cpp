/*
 * Checks what a single bullet does in a server world of 6 by 6 tiles: whom it strikes, how often,
 * what a kill pays and when the bullet leaves. Each test puts its targets and bullets into the
 * world through the fixture's helpers, adjusts their fields and then calls Update by hand, one
 * object at a time. A hit lowers the target's HP and sends a damage command; the kill test runs
 * the enemy's own Update before it looks for the death, the money and the score.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ServerWorldFixtures.h"
#include "model/command/ServerCommands.h"
#include "model/testing/Placing.h"

namespace KwM::Game {
namespace {

using namespace Testing;

class SBulletTest : public ::testing::Test {
protected:
    // Sets hp and maxHp alike: the score of a kill is counted from maxHp, and a hit shows as HP
    // below the start. The returned reference keeps the object readable after the world has let it
    // go.
    ReferencePtr<TestEnemy> Enemy(float x, float z, float hp = 100.0f)
    {
        auto enemy = MakeReference<TestEnemy>();
        enemy->hp = enemy->maxHp = hp;
        Placing::At(*enemy, x, 0.0f, z);
        EXPECT_TRUE(world.AddObject(enemy.get(), 0));
        return enemy;
    }

    // Side, speed, lifetime and hit limits are set by the tests on the returned bullet, after it
    // has joined the world and before its first Update.
    ReferencePtr<TestBullet> Bullet(float x, float z, float attack, float radius = 24.0f)
    {
        auto bullet = MakeReference<TestBullet>();
        bullet->attack = attack;
        bullet->radius = radius;
        bullet->attacker = 0;
        Placing::At(*bullet, x, 0.0f, z);
        EXPECT_TRUE(world.AddObject(bullet.get(), 0));
        return bullet;
    }

    static bool InWorld(const SObject& object) { return object.GetWorld() != nullptr; }

    // The holder is built from the stage and the parameters, and world refers into the holder, so
    // the four must stay declared in this order.
    ReferencePtr<Common::Stage> stage = MakeStage({"......", "......", "......", "......", "......", "......"});
    ReferencePtr<Common::StageUserParameter> parameter = MakeSetups(2);
    WorldHolder holder{*stage, *parameter};
    SWorld& world = *holder.world;
};

// An attack of 45.9 meets 30 HP: the HP stops at 0, while the report carries the attack cut to 45,
// not the 30 that were left. The gauge gains 12 points for each of the two players, 24 in all.
TEST_F(SBulletTest, KillsAnEnemyThatPaysAndReportsItsDeath)
{
    const auto enemy = Enemy(Centre(2), Centre(2), 30.0f);
    enemy->money = 7;
    enemy->spellPoints = 12.0f;
    const int32_t moneyBefore = holder.field().money;
    const auto bullet = Bullet(Centre(2), Centre(2), 45.9f);
    bullet->kind = 5;
    bullet->Update();
    EXPECT_EQ(enemy->hp, 0.0f);
    EXPECT_EQ(bullet->onHitCalls, 1);
    EXPECT_FALSE(InWorld(*bullet));  // its one hit is spent
    const auto damage = SentBy<Command_S2C_Damage>(world);
    ASSERT_EQ(damage.size(), 1u);
    EXPECT_EQ(damage[0]->damage, 45);

    enemy->Update();
    EXPECT_FALSE(InWorld(*enemy));
    EXPECT_EQ(holder.field().money, moneyBefore + 7);
    EXPECT_EQ(world.spellGauge, 24.0f);  // two players
    EXPECT_EQ(world.totalDefeats, 1);
    EXPECT_EQ(world.comboCount, 1);
    EXPECT_EQ(world.comboTimer, 120);
    EXPECT_EQ(world.score, 30);  // one damage kind x maximum HP
    const auto died = SentBy<Command_S2C_Die>(world);
    ASSERT_EQ(died.size(), 1u);
    EXPECT_EQ(died[0]->objectId, enemy->objectId);
    EXPECT_EQ(died[0]->money, 7);
    EXPECT_EQ(died[0]->scoreWeight, 1);
    EXPECT_EQ(died[0]->comboCount, 1);
}

// Five enemies stand 2 apart, so the radius of 40 covers them all and only maxHits limits the
// bullet to three. The second Update must change nothing: an enemy struck twice would be at 80. A
// spent bullet stays in the world until finishAtMaxHits is set and it is updated again.
TEST_F(SBulletTest, StopsAtItsMaximumHitsAndNeverHitsTwice)
{
    std::vector<ReferencePtr<TestEnemy>> enemies;
    for (int i = 0; i < 5; ++i) enemies.push_back(Enemy(Centre(2) + i * 2.0f, Centre(2)));
    auto bullet = Bullet(Centre(2), Centre(2), 10.0f, 40.0f);
    bullet->maxHits = 3;
    bullet->finishAtMaxHits = false;
    bullet->Update();
    bullet->Update();
    int hit = 0;
    for (const auto& enemy : enemies) hit += enemy->hp < 100.0f ? 1 : 0;
    EXPECT_EQ(hit, 3);
    EXPECT_EQ(bullet->HitCount(), 3u);
    EXPECT_TRUE(InWorld(*bullet));
    for (const auto& enemy : enemies) EXPECT_TRUE(enemy->hp == 90.0f || enemy->hp == 100.0f);

    bullet->finishAtMaxHits = true;
    bullet->Update();
    EXPECT_FALSE(InWorld(*bullet));
}

// Side 0 strikes enemies that are still hostile; side 1 strikes heroines and turned enemies. The
// targets stand three tiles or more apart and the radius is 8, so each bullet can reach just the
// one it is placed on.
TEST_F(SBulletTest, EachSideHitsOnlyItsTargets)
{
    const auto hostile = Enemy(Centre(1), Centre(1));
    const auto turned = Enemy(Centre(4), Centre(1));
    turned->hostile = false;
    auto heroine = MakeReference<TestHeroine>();
    heroine->hp = 100.0f;
    Placing::At(*heroine, Centre(4), 0.0f, Centre(4));
    ASSERT_TRUE(world.AddObject(heroine.get(), 0));

    struct Case {
        uint8_t side;
        SCharactor* target;
        bool hit;
    };
    for (const Case c : {Case{0, hostile.get(), true}, Case{0, turned.get(), false}, Case{0, heroine.get(), false},
                         Case{1, hostile.get(), false}, Case{1, turned.get(), true}, Case{1, heroine.get(), true}}) {
        const float before = c.target->hp;
        auto bullet = Bullet(c.target->x, c.target->z, 5.0f, 8.0f);
        bullet->targetSide = c.side;
        bullet->Update();
        EXPECT_EQ(c.target->hp < before, c.hit) << int(c.side) << " " << c.target->objectId;
        world.RemoveObject(bullet.get(), 0);
    }
}

// The enemy starts at 50 of 100 HP, because at full HP a limit at maxHp could hide a heal.
TEST_F(SBulletTest, NegativeAttackNeverHeals)
{
    const auto enemy = Enemy(Centre(2), Centre(2));
    enemy->hp = 50.0f;
    const auto bullet = Bullet(Centre(2), Centre(2), -30.0f);
    bullet->Update();
    EXPECT_EQ(enemy->hp, 50.0f);
}

// A flying bullet leaves 64 past the field's edge; a still one (a blast cast past the edge) stays
// there to the end of its life, unless its position could not be sent.
TEST_F(SBulletTest, LeavesTheWorldOutsideTheFieldAndAtTheEndOfItsLifetime)
{
    struct Case {
        float x;
        float velocity;
        int32_t lifetime;
        bool stays;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The bullet moves before the edge is checked: -60 is still within the margin of 64, but the
    // step of -10 takes it to -70 and out. A lifetime of 0 ends on the first Update, even for a
    // still bullet inside the field.
    for (const Case c : {Case{Centre(5), 1.0f, 100, true}, Case{Centre(5), 100.0f, 100, false},
                         Case{-60.0f, -10.0f, 100, false}, Case{nan, 0.0f, 100, false}, Case{Centre(1), 0.0f, 0, false},
                         Case{-200.0f, 0.0f, 100, true}, Case{-1100.0f, 0.0f, 100, false}}) {
        auto bullet = Bullet(c.x, Centre(1), 1.0f, 0.0f);
        bullet->velocityX = c.velocity;
        bullet->lifetime = c.lifetime;
        bullet->Update();
        EXPECT_EQ(InWorld(*bullet), c.stays) << c.x << " " << c.velocity;
        world.RemoveObject(bullet.get(), 0);
    }
}

}  // namespace
}  // namespace KwM::Game
