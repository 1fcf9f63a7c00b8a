#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "ServerWorldFixtures.h"
#include "model/command/ServerCommands.h"
#include "model/testing/Placing.h"

namespace KwM::Game {
namespace {

using namespace Testing;

// An enemy that records the skills it used.
class SkillEnemy : public TestEnemy {
public:
    void UseSkill(int32_t type) override { skills.push_back(type); }

    std::vector<int32_t> skills;
};

// A corridor from an entrance in the west to a goal in the east.
ReferencePtr<Common::Stage> Corridor()
{
    auto stage = MakeStage({"############", "#..........#", "############"});
    stage->entrances[0] = {32.0f, 32.0f, 32.0f, 32.0f};
    stage->goals[0] = {Centre(10), Centre(1)};
    return stage;
}

class SEnemyTest : public ::testing::Test {
protected:
    template <class Enemy = SkillEnemy>
    ReferencePtr<Enemy> Spawn(int32_t tileX, int32_t tileY)
    {
        auto enemy = MakeReference<Enemy>();
        enemy->hp = enemy->maxHp = 100.0f;
        enemy->baseSpeed = 2.0f;
        Placing::At(*enemy, Centre(tileX), 0.0f, Centre(tileY));
        EXPECT_TRUE(world.AddObject(enemy.get(), 0));
        return enemy;
    }

    // An enemy at tile (3, 1) that finds a heroine within 100 and fires its first slot at one within
    // 50: the delay ends at 3, the rigor time at 2.
    ReferencePtr<SkillEnemy> SpawnArmed()
    {
        auto enemy = Spawn(3, 1);
        enemy->searchRadius = 100.0f;
        enemy->attackRadius = 50.0f;
        BulletParameter& slot = enemy->bullets[0];
        slot.loaded = true;
        slot.rigorTime = 2.0f;
        slot.delayTime = 3.0f;
        return enemy;
    }

    ReferencePtr<TestHeroine> Heroine(float x, float z)
    {
        auto heroine = MakeReference<TestHeroine>();
        heroine->hp = heroine->maxHp = 100.0f;
        Placing::At(*heroine, x, 0.0f, z);
        EXPECT_TRUE(world.AddObject(heroine.get(), 0));
        return heroine;
    }

    void Tick(SEnemy& enemy)
    {
        holder.field().GetRTSWorld().Update();
        enemy.Update();
    }

    ReferencePtr<Common::Stage> stage = Corridor();
    ReferencePtr<Common::StageUserParameter> parameter = MakeSetups(2);
    WorldHolder holder{*stage, *parameter};
    SWorld& world = *holder.world;
};

TEST_F(SEnemyTest, WalksTheCorridorToTheGoal)
{
    const auto enemy = Spawn(1, 1);
    enemy->routeIndex = 0;
    const Common::StagePoint goal = world.GetGoal(0);
    int ticks = 0;
    // The world lets an enemy escape within 32 of its goal.
    while (std::hypot(enemy->x - goal.x, enemy->z - goal.y) >= 32.0f && ticks < 600) {
        Tick(*enemy);
        ++ticks;
    }
    EXPECT_TRUE(enemy->HasPath());
    EXPECT_LT(ticks, 600);
    // About 8 tiles at 2 units a tick.
    EXPECT_GT(ticks, 100);
    EXPECT_EQ(enemy->GetActionState(), 1);
    EXPECT_GT(enemy->facingX, 0.99f);
}

// The walk a new enemy's update searches is guessed on the layer its way check picks: layer 0 when
// the corridor is open there, layer 1 when a closed cell leaves no way on layer 0.
TEST_F(SEnemyTest, GuessesTheWalkOnTheLayerItsWayCheckPicks)
{
    for (const bool closed : {false, true}) {
        WorldHolder other{*stage, *parameter};
        if (closed) other.field().GetRTSWorld().WriteFieldCell(0b01, 5, 1, 0, 0);
        auto enemy = MakeReference<SkillEnemy>();
        enemy->hp = enemy->maxHp = 100.0f;
        Placing::At(*enemy, Centre(1), 0.0f, Centre(1));
        ASSERT_TRUE(other.world->AddObject(enemy.get(), 0));
        enemy->routeIndex = 0;
        other.field().GetRTSWorld().Update();

        std::array<std::vector<RTS::PathRequest>, SEnemy::kPathLayers> byLayer;
        enemy->GuessWayCheck(byLayer[0]);
        ASSERT_EQ(byLayer[0].size(), 1u) << closed;
        byLayer[0].clear();
        enemy->GuessWalk(byLayer);
        const size_t layer = closed ? 1 : 0;
        ASSERT_EQ(byLayer[layer].size(), 1u) << closed;
        EXPECT_TRUE(byLayer[1 - layer].empty()) << closed;

        enemy->Update();
        EXPECT_EQ(enemy->HasPath(), !closed);
        EXPECT_EQ(enemy->GetBody()->GetFieldIndex(), static_cast<int32_t>(layer));
    }
}

TEST_F(SEnemyTest, AttacksAHeroineInReachAfterTheDelayAndCoolsDown)
{
    const auto enemy = SpawnArmed();
    enemy->bullets[0].coolTime = 30.0f;
    const auto heroine = Heroine(Centre(3) + 30.0f, Centre(1));

    // Found, chased and in reach in the first tick; fired when the timer falls to the rigor time.
    for (int tick = 0; tick < 3; ++tick) Tick(*enemy);
    EXPECT_EQ(enemy->GetTarget(), heroine.get());
    EXPECT_EQ(enemy->GetState(), SEnemy::kAttacking);
    EXPECT_EQ(enemy->GetActionState(), 3);
    EXPECT_TRUE(enemy->skills.empty());
    Tick(*enemy);
    ASSERT_EQ(enemy->skills, std::vector<int32_t>{0});
    const auto attacks = SentBy<Command_S2C_Attack>(world);
    ASSERT_EQ(attacks.size(), 1u);
    EXPECT_EQ(attacks[0]->objectId, enemy->objectId);
    EXPECT_EQ(attacks[0]->skillNumber, 0);

    // After the rigor time it chases again, and drops the target while the slot cools down.
    for (int tick = 0; tick < 3; ++tick) Tick(*enemy);
    EXPECT_EQ(enemy->GetState(), SEnemy::kWalking);
    EXPECT_EQ(enemy->GetTarget(), nullptr);
    EXPECT_GT(enemy->coolDowns[0], 20);
}

// Whatever returns an attacking enemy to walking, it holds on to its target, and the next search
// finds that target again: the enemy chases and attacks it as before.
TEST_F(SEnemyTest, AttacksTheHeldTargetAgainAfterItsStateStartsOver)
{
    struct Case {
        const char* name;
        std::function<void(SEnemy&)> interrupt;
    };
    const Case cases[] = {
        {"PathSearch", [&](SEnemy&) { world.InvalidateEnemyPaths(); }},
        {"PhaseChange", [&](SEnemy&) { world.SetState(kStateWave); }},
        {"Retreat",
         [&](SEnemy& enemy) {
             for (int tick = 0; tick < 10; ++tick) {
                 enemy.retreat = true;  // set by an effect in every tick
                 Tick(enemy);
             }
         }},
        {"SideChange", [](SEnemy& enemy) { enemy.ToggleBetray(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto enemy = SpawnArmed();
        enemy->baseSpeed = 0.0f;  // it stays within reach of the heroine
        const auto heroine = Heroine(Centre(3) + 30.0f, Centre(1));
        for (int tick = 0; tick < 20; ++tick) Tick(*enemy);
        ASSERT_FALSE(enemy->skills.empty());
        ASSERT_EQ(enemy->GetTarget(), heroine.get());

        c.interrupt(*enemy);
        // Long enough for a path search after the world's longest delay, and the next search.
        for (int tick = 0; tick < 200; ++tick) Tick(*enemy);
        const size_t before = enemy->skills.size();
        for (int tick = 0; tick < 120; ++tick) Tick(*enemy);
        EXPECT_GT(enemy->skills.size(), before);
        world.RemoveObject(enemy.get(), 0);
        world.RemoveObject(heroine.get(), 0);
    }
}

// Whatever returns a chasing or attacking enemy to walking, a target that leaves its reach or dies
// in that tick is not held after it: an ally waiting for its target to go would otherwise wait for
// good. (One that stays is found again by the search the walk starts with, and attacked again.) A
// path search leaves the engagement going: the attack under way ends, and the target is let go
// then.
TEST_F(SEnemyTest, AnEnemyReturnedToWalkingHoldsNoTargetThatWent)
{
    struct Interrupt {
        const char* name;
        std::function<void(SEnemy&)> apply;
        bool walksAtOnce;
    };
    const Interrupt interrupts[] = {
        {"PathSearch",
         [](SEnemy& enemy) {
             enemy.pathRequest = true;
             enemy.pathSearchDelay = 0;
         },
         false},
        {"Retreat", [](SEnemy& enemy) { enemy.retreat = true; }, true},
        {"SideChange", [](SEnemy& enemy) { enemy.ToggleBetray(); }, true},
    };
    for (const Interrupt& interrupt : interrupts) {
        for (const bool dies : {false, true}) {
            SCOPED_TRACE(std::string(interrupt.name) + (dies ? ", dies" : ", leaves its reach"));
            const auto enemy = SpawnArmed();
            enemy->baseSpeed = 0.0f;
            enemy->bullets[0].coolTime = 30.0f;
            const auto heroine = Heroine(Centre(3) + 30.0f, Centre(1));
            for (int tick = 0; tick < 3; ++tick) Tick(*enemy);
            ASSERT_EQ(enemy->GetTarget(), heroine.get());

            interrupt.apply(*enemy);
            if (dies) {
                heroine->hp = 0.0f;
            } else {
                Placing::At(*heroine, Centre(10), 0.0f, Centre(1));
            }
            Tick(*enemy);
            EXPECT_EQ(enemy->GetState() == SEnemy::kWalking, interrupt.walksAtOnce);
            EXPECT_EQ(enemy->GetTarget() == nullptr, interrupt.walksAtOnce);
            for (int tick = 0; tick < 130; ++tick) Tick(*enemy);
            EXPECT_EQ(enemy->GetTarget(), nullptr);
            world.RemoveObject(enemy.get(), 0);
            world.RemoveObject(heroine.get(), 0);
        }
    }
}

TEST_F(SEnemyTest, UnlimitedRangeSlotAttacksWithoutATarget)
{
    const auto enemy = Spawn(3, 1);
    enemy->searchRadius = 10.0f;
    enemy->bullets[3].loaded = true;
    enemy->bullets[3].isRangeInfinity = true;
    Tick(*enemy);
    EXPECT_EQ(enemy->skills, std::vector<int32_t>{3});
    EXPECT_EQ(enemy->GetTarget(), nullptr);
    // Back to walking once the attack is over, with nothing to chase.
    Tick(*enemy);
    EXPECT_EQ(enemy->GetState(), SEnemy::kWalking);
}

// The attack lasts the whole part of delay + rigor ticks and strikes at the tick at which the
// whole-number timer equals the rigor, so a rigor with a fraction never strikes.
TEST_F(SEnemyTest, FractionalTimesFollowTheTimersWholeTicks)
{
    struct Case {
        float delayTime, rigorTime;
        std::vector<int32_t> struckAt;
        int32_t attackTicks;
    };
    const Case cases[] = {
        {3.0f, 2.0f, {3}, 6},
        {2.5f, 3.0f, {2}, 6},
        {0.0f, 5.5f, {}, 6},
        {2.5f, 2.5f, {}, 6},
        {1.5f, 0.0f, {1}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "delay " << c.delayTime << ", rigor " << c.rigorTime);
        const auto enemy = Spawn(3, 1);
        enemy->searchRadius = 10.0f;
        BulletParameter& slot = enemy->bullets[0];
        slot.loaded = slot.isRangeInfinity = true;
        slot.delayTime = c.delayTime;
        slot.rigorTime = c.rigorTime;
        std::vector<int32_t> struckAt;
        int32_t attackTicks = 0;
        for (int32_t tick = 0; tick < 12 && (tick == 0 || enemy->GetState() == SEnemy::kAttacking); ++tick) {
            const size_t before = enemy->skills.size();
            Tick(*enemy);
            if (enemy->skills.size() != before) struckAt.push_back(tick);
            ++attackTicks;
        }
        EXPECT_EQ(struckAt, c.struckAt);
        EXPECT_EQ(attackTicks, c.attackTicks);
        world.RemoveObject(enemy.get(), 0);
    }
}

TEST_F(SEnemyTest, NegativeTimesFromTheStageStillEndTheAttack)
{
    const auto enemy = Spawn(3, 1);
    enemy->searchRadius = 10.0f;
    enemy->bullets[0].loaded = true;
    enemy->bullets[0].isRangeInfinity = true;
    Common::EnemyParameter parameters;
    parameters.rigorTime = -50.0f;
    parameters.delayTime = -50.0f;
    enemy->ApplyStageParameters(parameters, 2);
    Tick(*enemy);
    Tick(*enemy);
    EXPECT_EQ(enemy->skills, std::vector<int32_t>{0});
    EXPECT_EQ(enemy->GetState(), SEnemy::kWalking);
}

TEST_F(SEnemyTest, StageParametersScaleTheEnemy)
{
    const auto enemy = Spawn(3, 1);
    enemy->chaseSpeed = 3.0f;
    enemy->bullets[0].attackSpeed = 10.0f;
    enemy->bullets[0].coolTime = 60.0f;
    Common::EnemyParameter parameters;
    parameters.hp = 1.55f;
    parameters.speed = 0.5f;
    parameters.attack = 2.0f;
    parameters.attackSpeed = 0.25f;
    parameters.coolTime = 15.0f;
    parameters.trapDamageEfficacy = 0.5f;
    parameters.isBoss = true;
    enemy->ApplyStageParameters(parameters, 3);
    EXPECT_EQ(enemy->stageParameterIndex, 3);
    EXPECT_EQ(enemy->maxHp, 155.0f);
    EXPECT_EQ(enemy->hp, 155.0f);  // it was full
    EXPECT_EQ(enemy->baseSpeed, 1.0f);
    EXPECT_EQ(enemy->chaseSpeed, 1.5f);
    EXPECT_EQ(enemy->baseAttackFactor, 2.0f);
    EXPECT_EQ(enemy->bullets[0].attackSpeed, 2.0f);
    EXPECT_EQ(enemy->bullets[0].coolTime, 75.0f);
    EXPECT_EQ(enemy->trapAttackFactor, 0.5f);
    EXPECT_TRUE(enemy->isBoss);
}

TEST_F(SEnemyTest, OnlyALargeBossBecomesTheMiddleBossAtAgeFifteen)
{
    const auto large = Spawn(2, 1);
    large->isBoss = large->isLarge = true;
    const auto small = Spawn(5, 1);
    small->isBoss = true;
    for (int tick = 0; tick < 16; ++tick) {
        Tick(*large);
        Tick(*small);
    }
    ASSERT_NE(large->FindAffecter("__MiddleBoss"), nullptr);
    EXPECT_EQ(large->FindAffecter("__MiddleBoss")->visualType, 6);
    EXPECT_EQ(small->FindAffecter("__MiddleBoss"), nullptr);
    EXPECT_EQ(SentBy<Command_S2C_IncVisualAffecter>(world).size(), 1u);
}

TEST_F(SEnemyTest, SpellPointsFeedTheGaugeOncePerPlayerUpToFourHundred)
{
    struct Case {
        size_t players;
        float points;
        float gauge;
    };
    for (const Case c : {Case{2, 150.5f, 300.0f}, Case{3, 150.0f, 400.0f}, Case{1, -20.0f, 0.0f}}) {
        auto setups = MakeSetups(c.players);
        WorldHolder other{*stage, *setups};
        auto enemy = MakeReference<TestEnemy>();
        enemy->spellPoints = c.points;
        Placing::At(*enemy, Centre(3), 0.0f, Centre(1));
        ASSERT_TRUE(other.world->AddObject(enemy.get(), 0));
        enemy->OnDeath();
        EXPECT_EQ(other.world->spellGauge, c.gauge) << c.players;
    }
}

TEST_F(SEnemyTest, TurnedEnemyDiesWithoutScoreOrReport)
{
    const auto enemy = Spawn(3, 1);
    enemy->money = 9;
    const int32_t moneyBefore = holder.field().money;
    enemy->ToggleBetray();
    EXPECT_FALSE(enemy->hostile);
    EXPECT_EQ(SentBy<Command_S2C_Achievement>(world).back()->achievementNumber, 17);
    enemy->hp = 0.0f;
    enemy->OnDeath();
    EXPECT_EQ(holder.field().money, moneyBefore + 9);
    EXPECT_EQ(world.score, 0);
    EXPECT_EQ(world.totalDefeats, 0);
    EXPECT_TRUE(SentBy<Command_S2C_Die>(world).empty());
}

TEST_F(SEnemyTest, TargetsTheFirstFoundNotTheNearest)
{
    const auto enemy = Spawn(5, 1);
    enemy->searchRadius = 100.0f;
    enemy->attackRadius = 10.0f;
    enemy->bullets[0].loaded = true;
    const auto nearer = Heroine(Centre(5) + 30.0f, Centre(1));
    const auto farther = Heroine(Centre(5) - 60.0f, Centre(1));
    const std::vector<SObject*> found = world.QueryObjects(8, 16, enemy->x, enemy->z, 100.0f, enemy.get());
    ASSERT_EQ(found.size(), 2u);
    ASSERT_EQ(found[0], farther.get());  // the collision world's order
    Tick(*enemy);
    EXPECT_EQ(enemy->GetTarget(), found[0]);
    EXPECT_EQ(enemy->GetState(), SEnemy::kChasing);
}

TEST_F(SEnemyTest, TurnLastsWhileTheEffectRenewsIt)
{
    const auto enemy = Spawn(5, 1);
    Tick(*enemy);
    enemy->ToggleBetray();  // as a turning effect does in its tick
    Tick(*enemy);
    EXPECT_EQ(enemy->GetBody()->GetCollisionCategory(), 21);
    EXPECT_TRUE(enemy->hostile);  // reset for this tick; the effect would turn it again
    Tick(*enemy);
    EXPECT_EQ(enemy->GetBody()->GetCollisionCategory(), 37);

    enemy->canBeTurned = false;
    enemy->ToggleBetray();
    EXPECT_TRUE(enemy->hostile);
}

TEST_F(SEnemyTest, RetreatWalksBackToTheSpawnPoint)
{
    const auto enemy = Spawn(2, 1);
    for (int tick = 0; tick < 60; ++tick) Tick(*enemy);
    const float advanced = enemy->x;
    ASSERT_GT(advanced, Centre(4));
    for (int tick = 0; tick < 200; ++tick) {
        enemy->retreat = true;  // set by an effect in every tick
        Tick(*enemy);
    }
    EXPECT_LT(std::hypot(enemy->x - enemy->spawnX, enemy->z - enemy->spawnZ), 8.0f);
}

TEST_F(SEnemyTest, DropsAPowerUpOnlyWithinTheBudgetOnPlainGround)
{
    world.powerUpBudget = 1;
    for (int i = 0; i < 2; ++i) {
        const auto enemy = Spawn(3 + i * 3, 1);
        enemy->hp = 0.0f;
        Tick(*enemy);
    }
    EXPECT_EQ(world.powerUpsDropped, 1);
    EXPECT_EQ(holder.field().Group(kObjectItem).size(), 1u);
}

}  // namespace
}  // namespace KwM::Game
