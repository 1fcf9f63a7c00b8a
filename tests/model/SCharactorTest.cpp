/*
 * Checks the rules that characters in the server world share, using a test enemy: how damage is
 * scaled, capped and reported, how timed effects are added and expire, and how warps, harmful
 * ground and pits act. Each test spawns enemies on a small stage, calls Damage, Warp or Update
 * directly, and compares the enemy's fields with the commands the world has queued. Those commands
 * pile up over a whole test, so the expected counts cover everything sent since its start. The
 * turning rule is a static function and is tested without a world.
 */
#include <gtest/gtest.h>

#include "ServerWorldFixtures.h"
#include "model/command/ServerCommands.h"
#include "model/testing/Placing.h"

namespace KwM::Game {
namespace {

using namespace Testing;

class SCharactorTest : public ::testing::Test {
protected:
    ReferencePtr<TestEnemy> Spawn(int32_t tileX, int32_t tileY)
    {
        auto enemy = MakeReference<TestEnemy>();
        enemy->hp = enemy->maxHp = 1000.0f;
        // Put down as a walk would bring it, pits included, where no placement would.
        Placing::At(*enemy, Centre(tileX), 0.0f, Centre(tileY));
        EXPECT_TRUE(world.AddObject(enemy.get(), 0));
        return enemy;
    }

    // Picks the commands of one type out of the world's queue, in the order they were queued. The
    // pointers are borrowed from that queue and hold no reference of their own.
    template <class T>
    std::vector<const T*> Sent() const
    {
        std::vector<const T*> found;
        for (const auto& command : world.GetOutgoingEvents()) {
            if (const T* typed = CommandCast<T>(command.get())) found.push_back(typed);
        }
        return found;
    }

    // The second row holds the two special tiles: '~' at (1, 1) is the ground that hurts, 'o' at
    // (2, 1) is the pit.
    ReferencePtr<Common::Stage> stage = MakeStage({"....", ".~o.", "....", "...."});
    ReferencePtr<Common::StageUserParameter> parameter = MakeSetups(1);
    WorldHolder holder{*stage, *parameter};
    SWorld& world = *holder.world;
};

TEST_F(SCharactorTest, DamageRule)
{
    // The kind decides which attack factor applies: 90 takes the trap factor (100 x 2.0 x 0.5 =
    // 100), 10 the heroine factor (100 x 0.25 = 25), 110 neither. A cap of 50 cuts 100 to 50, yet
    // a cap of 5 lets an attack of 10000 through whole. Six of the seven rows are reported.
    const struct {
        const char* what;
        bool report;
        int32_t attack;
        uint8_t kind;
        float takenFactor, heroineFactor, trapFactor;
        int32_t cap;
        float lost;
    } cases[] = {
        {"trap hit scaled both ways", true, 100, 90, 2.0f, 1.0f, 0.5f, 0x3FFFFFFF, 100.0f},
        {"heroine hit", true, 100, 10, 1.0f, 0.25f, 4.0f, 0x3FFFFFFF, 25.0f},
        {"enemy bullet unscaled by either", true, 100, 110, 1.0f, 0.25f, 4.0f, 0x3FFFFFFF, 100.0f},
        {"client hit applied as sent", false, 100, 90, 2.0f, 1.0f, 0.5f, 0x3FFFFFFF, 100.0f},
        {"cap limits", true, 100, 0, 1.0f, 1.0f, 1.0f, 50, 50.0f},
        {"small cap never stops a lethal hit", true, 10000, 0, 1.0f, 1.0f, 1.0f, 5, 10000.0f},
        {"fraction kept", true, 127, 0, 0.1f, 1.0f, 1.0f, 0x3FFFFFFF, 12.7f},
    };
    for (const auto& c : cases) {
        const auto enemy = Spawn(3, 3);
        // More than the largest hit of 10000, so that the floor at zero never hides part of the
        // loss.
        enemy->hp = 20000.0f;
        enemy->damageTakenFactor = c.takenFactor;
        enemy->heroineAttackFactor = c.heroineFactor;
        enemy->trapAttackFactor = c.trapFactor;
        enemy->damageCap = c.cap;
        DamageInfo info;
        info.attack = c.attack;
        info.kind = c.kind;
        enemy->Damage(c.report, -1, 0, info);
        // Near 20000 a float cannot hold a loss of 12.7 exactly, hence the tolerance.
        EXPECT_NEAR(20000.0f - enemy->hp, c.lost, 0.01f) << c.what;
        // The kind is recorded for the unreported hit too.
        EXPECT_TRUE(enemy->GetDamageKinds().contains(c.kind)) << c.what;
        world.RemoveObject(enemy.get(), 0);
    }
    // Only the reported hits were sent, each with its amount truncated.
    const auto damages = Sent<Command_S2C_Damage>();
    ASSERT_EQ(damages.size(), 6u);
    EXPECT_EQ(damages.back()->damage, 12);
}

// Bonuses whose bit is in the weakness mask are added together before they scale the attack: 10 x
// (1 + 0.5 + 0.5) = 20, which leaves 80. Multiplying them in turn would give 22.5. The bonus of
// 9.0 belongs to a bit the mask lacks and is ignored.
TEST_F(SCharactorTest, WeaknessBonusesAndTheFloorAtZero)
{
    const auto enemy = Spawn(3, 3);
    enemy->hp = 100.0f;
    enemy->weaknessMask = 0b0101;
    DamageInfo info;
    info.attack = 10;
    info.bonuses = {{0b0001, 0.5f}, {0b0010, 9.0f}, {0b0100, 0.5f}};
    enemy->Damage(true, -1, 0, info);
    EXPECT_FLOAT_EQ(enemy->hp, 80.0f);

    info.bonuses.clear();
    info.attack = 500;
    enemy->Damage(true, -1, 0, info);
    EXPECT_EQ(enemy->hp, 0.0f);
    enemy->Damage(true, -1, 0, info);  // already dead: nothing, not even a report
    EXPECT_EQ(Sent<Command_S2C_Damage>().size(), 2u);
}

// A second ice effect extends the first instead of joining it: 30 against 50 left keeps 50, 30
// against 10 left gives 30. Three additions therefore send one pair of announcements, which the
// single pair of decrements at the end balances.
TEST_F(SCharactorTest, IceLastsTheLongerOfTwoAndIsAnnouncedOnce)
{
    const auto enemy = Spawn(3, 3);
    ASSERT_TRUE(enemy->AddIceAffecter(50));
    ASSERT_TRUE(enemy->AddIceAffecter(30));
    EXPECT_EQ(enemy->FindAffecter("Ice")->GetRemainingFrames(), 50);
    enemy->FindAffecter("Ice")->SetRemainingFrames(10);
    enemy->AddIceAffecter(30);
    EXPECT_EQ(enemy->FindAffecter("Ice")->GetRemainingFrames(), 30);
    EXPECT_EQ(Sent<Command_S2C_IncVisualAffecter>().size(), 1u);
    EXPECT_EQ(Sent<Command_S2C_IncObjectAffecter>().size(), 1u);

    enemy->currentSpeed = 2.0f;
    enemy->UpdateAffecters();
    EXPECT_FALSE(enemy->mayAct);
    EXPECT_EQ(enemy->currentSpeed, 0.0f);
    EXPECT_FLOAT_EQ(enemy->damageTakenFactor, 1.3f);
    EXPECT_EQ(enemy->FindAffecter("Ice")->GetRemainingFrames(), 29);

    // Expired effects leave at the next update, with both decrements.
    enemy->FindAffecter("Ice")->SetRemainingFrames(0);
    enemy->Update();
    EXPECT_EQ(enemy->FindAffecter("Ice"), nullptr);
    EXPECT_EQ(Sent<Command_S2C_DecVisualAffecter>().size(), 1u);
    EXPECT_EQ(Sent<Command_S2C_DecObjectAffecter>().size(), 1u);
}

// A refused effect must not be held: the count of 1 is the test's own reference.
TEST_F(SCharactorTest, DeadCharacterTakesNoEffects)
{
    const auto enemy = Spawn(3, 3);
    enemy->hp = 0.0f;
    const auto effect = MakeReference<SCharactorAffecter>(10, 2, 0);
    EXPECT_FALSE(enemy->AddAffecter("Slow", effect.get()));
    EXPECT_EQ(effect->GetReferenceCount(), 1);
    EXPECT_FALSE(enemy->AddAffecter("Slow", nullptr));
}

// The collision body moves within the Warp call, before any Update. The command's y carries the
// world's z, since the stage lies in the x-z plane.
TEST_F(SCharactorTest, WarpToAFreePointIsExact)
{
    const auto enemy = Spawn(0, 0);
    enemy->Warp(Centre(3), Centre(3));
    EXPECT_EQ(enemy->x, Centre(3));
    EXPECT_EQ(enemy->z, Centre(3));
    EXPECT_EQ(enemy->GetBody()->GetX(), Centre(3));
    const auto warps = Sent<Command_S2C_WarpCharacter>();
    ASSERT_EQ(warps.size(), 1u);
    EXPECT_EQ(warps[0]->x, Centre(3));
    EXPECT_EQ(warps[0]->y, Centre(3));
}

// Time away from the harmful ground neither clears the wait nor lets it run on. After three ticks
// on plain ground the next hit comes on the fifth tick back, not on the first as for a new
// arrival.
TEST_F(SCharactorTest, SpecialGroundHurtsEverySixtyTicksAndThePeriodDecays)
{
    const auto enemy = Spawn(1, 1);  // special ground with flag 5
    // Runs that many updates and returns the HP lost in them. Each call goes on from the counter
    // the last one left, so the order of the checks matters.
    const auto lost = [&](int ticks) {
        const float before = enemy->hp;
        for (int i = 0; i < ticks; ++i) enemy->Update();
        return before - enemy->hp;
    };
    EXPECT_EQ(lost(1), 5.0f);   // the tick it arrives
    EXPECT_EQ(lost(59), 0.0f);
    EXPECT_EQ(lost(1), 5.0f);   // 60 ticks later
    Placing::At(*enemy, Centre(0), 0.0f, Centre(0));
    EXPECT_EQ(lost(3), 0.0f);   // the counter falls from 59 to 56
    Placing::At(*enemy, Centre(1), 0.0f, Centre(1));
    EXPECT_EQ(lost(4), 0.0f);   // 56 + 4 = 60: not yet
    EXPECT_EQ(lost(1), 5.0f);
}

// The pit deals its 10000 through the ordinary damage report, and like the lethal hit in
// DamageRule it passes the cap of 5. Death follows in the same Update: the callback runs and the
// enemy leaves the world.
TEST_F(SCharactorTest, PitKillsWhateverTheCap)
{
    const auto enemy = Spawn(2, 1);
    enemy->damageCap = 5;
    bool died = false;
    enemy->onDeath = [&](SCharactor&) { died = true; };
    enemy->Update();
    EXPECT_TRUE(died);
    EXPECT_EQ(enemy->GetWorld(), nullptr);
    ASSERT_EQ(Sent<Command_S2C_Achievement>().size(), 1u);
    EXPECT_EQ(Sent<Command_S2C_Achievement>()[0]->achievementNumber, 15);
    EXPECT_EQ(Sent<Command_S2C_Damage>()[0]->damage, 10000);
}

// A turn of 1.0 is cut to the speed of 0.314, while -0.1 is within it and made whole. In the last
// case a full round counts as 6.28, so the way from 3.0 to -3.0 is 6.28 - 6.0 = 0.28. The result,
// 3.28, is not brought back below pi.
TEST(SCharactorTurnTest, TurnsByAtMostTheTurnSpeedTheShortWayRound)
{
    EXPECT_FLOAT_EQ(SCharactor::TurnAngle(0.0f, 1.0f, 0.314f), 0.314f);
    EXPECT_FLOAT_EQ(SCharactor::TurnAngle(0.0f, -0.1f, 0.314f), -0.1f);
    // From just below pi to just above -pi is a short turn forwards.
    EXPECT_FLOAT_EQ(SCharactor::TurnAngle(3.0f, -3.0f, 0.314f), 3.0f + 0.28f);
}

}  // namespace
}  // namespace KwM::Game
