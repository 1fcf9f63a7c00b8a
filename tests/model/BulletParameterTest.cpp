/*
 * Checks how bullet tuning gets from parameter data into game objects: values are looked up by a
 * key prefix, floats become integers and periods, and the demo files fill a heroine, an enemy and
 * a trap. The tests feed binary number files, built in memory or read from disk, to the one
 * process-wide table and then load objects from it. A load adds to what is there, so entries must
 * be in the table before an object reads them.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "ServerWorldFixtures.h"
#include "StderrCapture.h"
#include "base/BinaryWriter.h"
#include "data/ParameterTable.h"
#include "model/server/BulletParameter.h"

namespace KwM::Game {
namespace {

// Adds float entries to the process-wide table as a number file does.
void AddParameters(const std::vector<std::pair<std::u16string, float>>& entries)
{
    // The entry count is written ahead of the entries and has to match them, because nothing in
    // the layout marks its end.
    RTS::BinaryWriter file;
    file.WriteInt32(0);
    file.WriteInt32(static_cast<int32_t>(entries.size()));
    for (const auto& [key, value] : entries) {
        file.WriteString(key);
        file.WriteInt32(1);
        file.WriteFloat(value);
    }
    ParameterTable::Instance().Load(file.Data());
}

TEST(BulletParameterTest, LoadsEveryValueUnderThePrefix)
{
    AddParameters({{u"TestShot_Bullet_Attack", 12.5f},
                   {u"TestShot_Bullet_Count", 2.9f},
                   {u"TestShot_Bullet_CoolTime", 90.0f},
                   {u"TestShot_Bullet_MP", 15.0f},
                   {u"TestShot_Bullet_DistanceForwardOffset", 8.0f},
                   {u"TestShot_Bullet_BulletHeight", 0.75f},
                   {u"TestShot_Bullet_IsRangeInfinity", 0.5f},
                   {u"TestShot_Bullet_Sub1_IsRangeInfinity", 0.0f}});
    // Has to exist before the first Load, since missing keys are told on stderr during loading.
    StderrCapture missing;  // the values the sets leave out
    BulletParameter shot;
    shot.Load("TestShot_Bullet");
    EXPECT_TRUE(shot.loaded);
    EXPECT_EQ(shot.attack, 12.5f);
    // The data holds floats only; an integer field drops the fraction, so 2.9 reads as 2.
    EXPECT_EQ(shot.count, 2);
    EXPECT_EQ(shot.coolTime, 90.0f);
    EXPECT_EQ(shot.mp, 15.0f);
    EXPECT_EQ(shot.distanceForwardOffset, 8.0f);
    EXPECT_EQ(shot.distanceForward, 0.0f);  // missing keys read 0
    EXPECT_EQ(shot.bulletHeight, 0.75f);
    // A flag is true for 0.5, so it can't be truncated to an integer first, which would give 0.
    EXPECT_TRUE(shot.isRangeInfinity);

    BulletParameter skill;
    skill.Load("TestShot_Bullet_Sub1");
    EXPECT_FALSE(skill.isRangeInfinity);
    // A set without a single key still counts as loaded, and its values read as zero; only Clear
    // resets the mark.
    skill.Load("TestShot_NoSuchSet");
    EXPECT_FALSE(skill.isRangeInfinity);
    EXPECT_TRUE(skill.loaded);
    skill.Clear();
    EXPECT_FALSE(skill.loaded);
    EXPECT_TRUE(missing.Told("\"TestShot_NoSuchSet_Attack\""));
    EXPECT_FALSE(missing.Told("\"TestShot_Bullet_Attack\""));
}

TEST(BulletParameterTest, IntervalsFromDataNeverDivideByZero)
{
    struct Case {
        float attackSpeed;
        int32_t interval;
    };
    // Zero, negative and fractional speeds below 1 are raised to 1. 1e20 is cut to 2147483520, the
    // largest float that still fits an int32.
    for (const Case c : {Case{0.0f, 1}, Case{-3.0f, 1}, Case{0.5f, 1}, Case{4.9f, 4}, Case{1e20f, 2147483520}}) {
        BulletParameter shot;
        shot.attackSpeed = c.attackSpeed;
        EXPECT_EQ(shot.ShotInterval(), c.interval) << c.attackSpeed;
    }
    // A period of zero or less ticks at any time instead of being used as a divisor.
    EXPECT_TRUE(IsPeriodTick(7, 0));
    EXPECT_TRUE(IsPeriodTick(7, -5));
    EXPECT_FALSE(IsPeriodTick(7, 3));
    EXPECT_TRUE(IsPeriodTick(9, 3));
    // Casting NaN to an integer is undefined in C++, so the helper has to catch it and give 0.
    EXPECT_EQ(TruncateToInt32(std::numeric_limits<float>::quiet_NaN()), 0);
    EXPECT_EQ(TruncateToInt32(-2.9f), -2);
}

// The demo parameter files hold every value the bases read for a heroine, an enemy and a trap.
TEST(BulletParameterTest, DemoDataTunesTheBases)
{
    for (const char* name : {"Parameter/Tavel.dat", "Parameter/Enemies.dat", "Parameter/Traps.dat"}) {
        std::ifstream in(std::filesystem::path(KW_DEMO_DATA_DIR) / name, std::ios::binary);
        ASSERT_TRUE(in) << name;
        const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        ParameterTable::Instance().Load(bytes);
    }
    const auto heroine = MakeReference<Testing::TestHeroine>();
    heroine->LoadParameter("PlayerTavel");
    heroine->LoadSkills("PlayerTavel");
    EXPECT_GT(heroine->maxHp, 0.0f);
    EXPECT_GT(heroine->maxMp, 0.0f);
    EXPECT_GT(heroine->baseSpeed, 0.0f);
    EXPECT_GT(heroine->sub1.coolTime, 0.0f);
    EXPECT_TRUE(heroine->spell.loaded);

    const auto enemy = MakeReference<Testing::TestEnemy>();
    enemy->LoadParameter("EnemyFairy");
    EXPECT_GT(enemy->hp, 0.0f);
    EXPECT_GT(enemy->money, 0);
    EXPECT_GT(enemy->searchRadius, enemy->attackRadius);
    EXPECT_GT(enemy->bullets[0].coolTime, 0.0f);
    // The unused slot must stay unloaded, although Load by itself marks even an empty set as
    // loaded.
    EXPECT_FALSE(enemy->bullets[1].loaded);

    const auto trap = MakeReference<Testing::TestTrap>();
    trap->LoadParameter("DecoySummoner");
    EXPECT_GT(trap->cost, 0);
    EXPECT_GT(trap->coolTime, 0);
    EXPECT_GT(trap->executingDelay, 0);
    EXPECT_GT(trap->maxHp, 0.0f);
}

}  // namespace
}  // namespace KwM::Game
