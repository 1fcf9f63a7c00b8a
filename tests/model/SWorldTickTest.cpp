/*
 * Checks what a tick does with player commands, heroines, enemies and magic circles, and how a
 * whole stage runs to its result. Tests build a TickWorld, bring it to a phase with Tick or
 * StartWave, pass commands into a tick and then read the world's fields or the ids of the queued
 * events. PlayTickWorldToResult answers each phase until the stage is won or lost, and
 * MagicCircleTicks records when bullets appear. Setups and life are changed before the first tick
 * where the whole run depends on them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "SWorldTickFixtures.h"
#include "StderrCapture.h"
#include "model/testing/Placing.h"

namespace KwM::Game {
namespace {

using namespace Testing;

// Shortens the call, since the tests below build many commands.
template <class T>
ReferencePtr<T> Make()
{
    return Demo::MakeCommand<T>();
}

// Plays a demo stage with players that skip conversations and start each wave at once, up to its
// result or the tick limit.
void PlayTickWorldToResult(TickWorld& w, int32_t tickLimit = 60 * 120)
{
    // The limit counts world ticks, and a paused world does not advance them, so the world passed
    // in must not be paused or the loop would not end.
    while (w.world.tickCount < tickLimit && w.world.gameState != kStateCleared && w.world.gameState != kStateFailed) {
        if (w.world.gameState == kStateConversation) {
            w.Tick(TickWorld::One(Make<Command_C2S_EndConversation>()));
        } else if (w.world.gameState == kStatePreparation) {
            w.StartWave();
        } else {
            w.Tick();
        }
    }
}

TEST(SWorldTickTest, DemoStageIsClearedWithTheRankOfItsLifeLeft)
{
    auto stage = LoadDemoStage(StageId(u'F', 2));
    ASSERT_TRUE(stage);
    // Nobody defends: each of the five enemies escapes and costs one life of twenty.
    TickWorld w(stage);
    // Must be set before the first tick, because that tick brings the heroines into the world.
    w.scene.Setups().setups[0].heroine = Common::kNoHeroineChosen;
    PlayTickWorldToResult(w);
    EXPECT_EQ(w.world.gameState, kStateCleared);
    // Five escapes take 20 down to 15. That is 0.75 of the full life, which rates 2.
    EXPECT_EQ(w.field.life, 15);
    EXPECT_EQ(w.world.rank, 2);
    EXPECT_EQ(w.world.waveIndex, 2);
}

TEST(SWorldTickTest, DemoStageFailsWhenTheEnemiesEscape)
{
    auto stage = LoadDemoStage(StageId(u'F', 2));
    ASSERT_TRUE(stage);
    TickWorld w(stage);
    w.scene.Setups().setups[0].heroine = Common::kNoHeroineChosen;
    // With 2 lives left, the second of the five escapes already ends the stage.
    w.field.life = 2;
    PlayTickWorldToResult(w);
    EXPECT_EQ(w.world.gameState, kStateFailed);
    EXPECT_EQ(w.field.life, 0);
    EXPECT_EQ(w.world.rank, 0);
    EXPECT_FALSE(w.world.cleared);
}

TEST(SWorldTickTest, FirstTickPreparesAndSpawnsEveryHeroineFree)
{
    TickWorld w(MakeOpenStage(), 2);
    w.Tick();
    EXPECT_EQ(w.world.gameState, kStatePreparation);
    EXPECT_EQ(w.Count(kObjectHeroine), 2u);
    // The first appearance is free: later ones during a wave cost life, as the next test shows.
    EXPECT_EQ(w.field.life, 20);
    ASSERT_NE(w.world.FindObjectByOwner(1, 0), nullptr);
    // 144 is the second start point, so each player's heroine gets the point of its own number.
    EXPECT_EQ(w.world.FindObjectByOwner(1, 0)->x, 144.0f);
}

TEST(SWorldTickTest, HeroineRespawnsAfterItsDelayAtTheCostOfLife)
{
    struct Case {
        int32_t shield;
        int32_t lifeAfter;
    };
    // A respawn costs 5. Without a shield 20 drops to 15; a shield of 3 takes its share first, and
    // the remaining 2 leave 18.
    for (const Case& c : {Case{0, 15}, Case{3, 18}}) {
        TickWorld w(MakeOpenStage());
        w.scene.Setups().setups[0].upgrades[SWorld::kPlayerUpgradeRespawn] = 2;
        // The wave has to be running, since life does not change in other phases.
        w.StartWave();
        w.world.shield = c.shield;
        SPlayer* heroine = w.world.FindObjectByOwner(0, 0);
        ASSERT_NE(heroine, nullptr);
        // Taken out directly instead of being killed, which is why the countdown is set by hand on
        // the next line.
        w.world.RemoveObject(heroine, 0);
        w.field.respawnCountdowns[0] = 180;  // as left by its spawn: 300 - 60 x 2
        // These ticks only bring the countdown to zero. The heroine returns on the tick after, the
        // 181st.
        w.Ticks(180);
        EXPECT_EQ(w.Count(kObjectHeroine), 0u);
        w.Tick();
        EXPECT_EQ(w.Count(kObjectHeroine), 1u);
        EXPECT_EQ(w.field.life, c.lifeAfter) << "shield " << c.shield;
        EXPECT_EQ(w.world.shield, 0);
    }
}

TEST(SWorldTickTest, PausedTickHandlesOnlyCommands)
{
    TickWorld w(MakeOpenStage());
    w.StartWave();
    w.Tick(TickWorld::One(Make<Command_C2S_Pause>()));
    // Read after the tick that carried the pause, so the five ticks that follow must add nothing.
    const int32_t ticks = w.world.tickCount;
    const int32_t age = w.world.FindObjectByOwner(0, 0)->age;
    w.Ticks(5);
    EXPECT_EQ(w.world.tickCount, ticks);
    EXPECT_EQ(w.world.FindObjectByOwner(0, 0)->age, age);

    w.world.TakeOutgoingEvents();
    CommandList both;
    // The attack is answered although the world is still paused when it is handled. The resume
    // after it takes effect within the same tick, so that tick counts again and raises the total
    // by one.
    both.emplace_back(Make<Command_C2S_Attack>());
    both.emplace_back(Make<Command_C2S_Resume>());
    w.Tick(both);
    EXPECT_EQ(w.EventIds(), (std::vector<uint8_t>{Command_S2C_Attack::kId, Command_S2C_Resume::kId}));
    EXPECT_EQ(w.world.tickCount, ticks + 1);
}

// A press that arrives during a wave (a second press, or one on its way as the wave began) counts
// for nothing: the next preparation waits for both players' presses anew.
TEST(SWorldTickTest, StartFlagsStartOnlyAPreparedWave)
{
    TickWorld w(MakeOpenStage(), 2);
    w.StartWave();
    ASSERT_EQ(w.world.gameState, kStateWave);
    const auto press = [&](int32_t player) {
        auto starting = Make<Command_C2S_Starting>();
        starting->playerNumber = player;
        w.Tick(TickWorld::One(starting));
    };
    press(1);
    EXPECT_EQ(w.world.gameState, kStateWave);
    EXPECT_FALSE(w.field.startFlags[1]);
    w.world.SetState(kStatePreparation);
    // Had the press made during the wave been kept, this one alone would complete the pair and
    // start the next wave.
    press(0);
    EXPECT_EQ(w.world.gameState, kStatePreparation);
    press(1);
    EXPECT_EQ(w.world.gameState, kStateWave);
}

TEST(SWorldTickTest, EnemyAtTheGoalEscapesOnlyAtACostDuringAWave)
{
    // Outside a wave the enemy still vanishes at the goal, but it costs no life and no escape is
    // announced.
    for (const bool wave : {false, true}) {
        TickWorld w(MakeOpenStage());
        if (wave) {
            w.StartWave();
        } else {
            w.Tick();
        }
        w.world.TakeOutgoingEvents();
        // This is the goal's own position, so a single tick is enough for the enemy to be caught.
        w.AddEnemy(336.0f, 128.0f);
        w.Tick();
        EXPECT_EQ(w.Count(kObjectEnemy), 0u);
        EXPECT_EQ(w.field.life, wave ? 19 : 20);
        const auto ids = w.EventIds();
        EXPECT_EQ(std::count(ids.begin(), ids.end(), Command_S2C_Escape::kId), wave ? 1 : 0);
    }
}

TEST(SWorldTickTest, DebugCommandsActOnlyOffline)
{
    for (const bool offline : {false, true}) {
        TickWorld w(MakeOpenStage(), 1, offline);
        w.StartWave();
        const auto enemy = w.AddEnemy(200.0f, 200.0f);
        w.Tick(TickWorld::One(Make<Command_C2S_Cheat_KillAll>()));
        // The test's own reference keeps the enemy readable even if the world has already dropped
        // it.
        EXPECT_EQ(enemy->hp <= 0.0f, offline);
    }
}

// Commands that name what does not exist, or carry values no client sends, change nothing.
TEST(SWorldTickTest, MalformedClientCommandsAreIgnored)
{
    // Gathers the warnings from all the worlds below, so the check at the end covers every
    // command.
    StderrCapture warnings;
    // The makers are functions and not finished commands because the ids they need exist only once
    // each world has its heroine and its enemy.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // clang-format off
    const std::vector<std::function<ReferencePtr<Command>(int32_t heroineId, int32_t enemyId)>> makers = {
        [](int32_t, int32_t) { auto c = Make<Command_C2S_Starting>(); c->playerNumber = -1; return ReferencePtr<Command>(c); },
        [](int32_t, int32_t) { auto c = Make<Command_C2S_Starting>(); c->playerNumber = 7; return ReferencePtr<Command>(c); },
        [](int32_t, int32_t) { auto c = Make<Command_C2S_AddTrap>(); c->playerNumber = 3; c->x = c->y = 176; return ReferencePtr<Command>(c); },
        [](int32_t, int32_t) { auto c = Make<Command_C2S_AddTrap>(); c->trapSlot = -1; c->x = c->y = 176; return ReferencePtr<Command>(c); },
        [](int32_t, int32_t) { auto c = Make<Command_C2S_AddTrap>(); c->trapSlot = 4; c->x = c->y = 176; return ReferencePtr<Command>(c); },
        [=](int32_t, int32_t) { auto c = Make<Command_C2S_AddTrap>(); c->x = nan; c->y = 16; return ReferencePtr<Command>(c); },
        [](int32_t, int32_t) { auto c = Make<Command_C2S_AddTrap>(); c->x = 176; c->y = 3e9f; return ReferencePtr<Command>(c); },
        [](int32_t, int32_t) { auto c = Make<Command_C2S_ChangeTrapSlots>(); c->playerNumber = -2; c->trapKinds = {5, 5, 5, 5}; return ReferencePtr<Command>(c); },
        [](int32_t, int32_t) { auto c = Make<Command_C2S_ChangeTrapSlots>(); c->trapKinds = {1, 18, 2, 3}; return ReferencePtr<Command>(c); },
        [](int32_t, int32_t) { auto c = Make<Command_C2S_ChangeTrapSlots>(); c->trapKinds = {19, 20, 21, 0}; return ReferencePtr<Command>(c); },
        [](int32_t, int32_t enemy) { auto c = Make<Command_C2S_Damage>(); c->targetId = enemy; c->damage = -500; return ReferencePtr<Command>(c); },
        [](int32_t, int32_t) { auto c = Make<Command_C2S_SellTrap>(); c->trapId = 12345; return ReferencePtr<Command>(c); },
        [](int32_t, int32_t enemy) { auto c = Make<Command_C2A_Player>(); c->objectId = enemy; c->x = c->y = 300; return ReferencePtr<Command>(c); },
        [=](int32_t heroine, int32_t) { auto c = Make<Command_C2A_Player>(); c->objectId = heroine; c->x = nan; return ReferencePtr<Command>(c); },
        [](int32_t, int32_t) { return ReferencePtr<Command>(Make<Command_C2S_Cheat_EndWave>()); },
        [](int32_t, int32_t) { return ReferencePtr<Command>(Make<Command_C2S_Cheat_LoadState>()); },
        [](int32_t, int32_t) { return ReferencePtr<Command>(Make<Command_S2C_Escape>()); },
    };
    // clang-format on
    for (size_t i = 0; i < makers.size(); ++i) {
        // Every command gets a new world, so the effect of one cannot hide that of another. The
        // world is not offline, or the cheat commands in the list would be obeyed.
        TickWorld w(MakeOpenStage(), 1, false);
        w.Tick();
        const auto enemy = w.AddEnemy(250.0f, 200.0f);
        // An enemy that walked by itself would spoil the position check, so only a command could
        // move this one.
        enemy->baseSpeed = enemy->chaseSpeed = 0.0f;
        SPlayer* heroine = w.world.FindObjectByOwner(0, 0);
        const float heroineX = heroine->x;
        const auto slots = w.scene.Setups().setups[0].trapIds;
        w.Tick(TickWorld::One(makers[i](heroine->objectId, enemy->objectId)));

        // The checks cover whatever any of the commands could touch, and the index in the message
        // tells which one got through.
        EXPECT_EQ(w.field.money, 300) << "command " << i;
        EXPECT_EQ(w.world.gameState, kStatePreparation) << "command " << i;
        EXPECT_EQ(w.Count(kObjectTrap), 0u) << "command " << i;
        // Also catches the negative damage, which would raise the hit points if it were applied.
        EXPECT_EQ(enemy->hp, Demo::DemoEnemy::kBaseHp) << "command " << i;
        EXPECT_EQ(enemy->x, 250.0f) << "command " << i;
        EXPECT_EQ(heroine->x, heroineX) << "command " << i;
        EXPECT_FALSE(w.field.startFlags[0]) << "command " << i;
        EXPECT_EQ(w.scene.Setups().setups[0].trapIds, slots) << "command " << i;
    }
    EXPECT_TRUE(warnings.Told("a kind no player buys")) << warnings.Said();
}

TEST(SWorldTickTest, BoughtTowerIsPaidAndSoldBackInFull)
{
    TickWorld w(MakeOpenStage());
    w.Tick();
    auto add = Make<Command_C2S_AddTrap>();
    add->trapSlot = 2;  // kind 3, a tower
    add->x = 176.0f;    // a wall tile of the top row
    add->y = 16.0f;
    w.Tick(TickWorld::One(add));
    ASSERT_EQ(w.Count(kObjectTrap), 1u);
    // The price is read from the trap that was placed, so the test holds whatever the demo data
    // sets.
    const int32_t cost = static_cast<const STrap&>(*w.field.Group(kObjectTrap)[0]).GetCost();
    EXPECT_GT(cost, 0);
    EXPECT_EQ(w.field.money, 300 - cost);
    EXPECT_FALSE(w.world.noTrapPlaced);

    auto sell = Make<Command_C2S_SellTrap>();
    // The id comes from the trap in the world, since the buying command does not name one.
    sell->trapId = w.field.Group(kObjectTrap)[0]->objectId;
    // The refund matches the full price, back to 300. The checks wait for one more tick, by which
    // time the trap must have left the field.
    w.Tick(TickWorld::One(sell));
    w.Tick();
    EXPECT_EQ(w.field.money, 300);
    EXPECT_EQ(w.Count(kObjectTrap), 0u);
}

}  // namespace
}  // namespace KwM::Game

namespace KwM::Game {
namespace {

using namespace Testing;

// The top-left corner of the field's outer wall: every point 64 away lies in the wall or off the field.
Common::StagePoint StagePointOnWallCorner()
{
    return {16.0f, 16.0f};
}

// Ticks on which a magic circle appeared, with a hostile enemy standing at the goal.
std::vector<int32_t> MagicCircleTicks(int32_t level, int32_t ticks)
{
    TickWorld w(MakeOpenStage());
    // With no heroine on the field to attack, the bullets found below can be put down to the magic
    // circle.
    w.scene.Setups().setups[0].heroine = Common::kNoHeroineChosen;
    w.scene.Setups().setups[0].upgrades[SWorld::kPlayerUpgradeMagicCircle] = level;
    w.Tick();
    const auto enemy = w.AddEnemy(270.0f, 128.0f);  // near the goal, out of its catch
    // The enemy must stay in reach for the whole run, so it neither moves nor takes harm.
    enemy->baseSpeed = enemy->chaseSpeed = 0.0f;
    enemy->invincible = true;
    std::vector<int32_t> fired;
    for (int32_t i = 0; i < ticks; ++i) {
        // Read before the tick runs, because this is the number the cadence is checked against.
        const int32_t tick = w.world.tickCount;
        w.Tick();
        for (const auto& object : w.field.Group(kObjectBullet)) {
            // A bullet has age 1 only at the end of its first tick, so it is recorded once and not
            // again while it flies on.
            if (object && object->age == 1) fired.push_back(tick);
        }
    }
    return fired;
}

TEST(SWorldMagicCircleTest, FiresOnItsCadenceNearAGoal)
{
    const auto slow = MagicCircleTicks(1, 1200);
    ASSERT_FALSE(slow.empty());
    for (size_t i = 0; i < slow.size(); ++i) {
        // Shots fall only on ticks that are multiples of 18, and at level 1 at least 540 ticks, or
        // 30 such steps, lie between two of them.
        EXPECT_EQ(slow[i] % 18, 0);
        if (i > 0) {
            EXPECT_GE(slow[i] - slow[i - 1], 540);
        }
    }
    const auto fast = MagicCircleTicks(10, 180);
    // 180 ticks hold ten multiples of 18, so at level 10 nearly every one must bring a shot.
    EXPECT_GE(fast.size(), 9u);
    EXPECT_TRUE(MagicCircleTicks(0, 200).empty());
}

TEST(SWorldMagicCircleTest, PowerUpDropsBesideTheHeroineOnTheFirstFloor)
{
    for (const bool walledIn : {false, true}) {
        auto stage = MakeOpenStage();
        // Open floor surrounds this start point, so the drop has room when the heroine is left
        // where it began.
        stage->startPoints[0] = Common::StagePoint{176.0f, 112.0f};
        TickWorld w(stage);
        w.Tick();
        // Walled in by the test's hand: the world itself puts nobody on a wall.
        if (walledIn) {
            const Common::StagePoint corner = StagePointOnWallCorner();
            Placing::At(*w.world.FindObjectByOwner(0, 0), corner.x, 0.0f, corner.y);
        }
        w.Tick(TickWorld::One(Demo::MakeCommand<Command_C2S_UFOEnabled>()));
        // The drops are switched on in both cases. Only the item itself depends on there being
        // floor beside the heroine, and without any it is left out.
        EXPECT_TRUE(w.world.powerUpDropsEnabled);
        EXPECT_EQ(w.Count(kObjectItem), walledIn ? 0u : 1u);
    }
}

}  // namespace
}  // namespace KwM::Game
