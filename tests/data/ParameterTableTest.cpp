/*
 * Checks how a parameter table stores and answers values, first with small files built in memory
 * and then with the generated demo data. ParameterBytes writes well-formed files, while a
 * BinaryWriter used directly makes headers whose count does not fit what follows. Load adds a
 * file's entries to what the table holds, and GetFloat and GetInt then look a key up, falling back
 * from one number type to the other and at last to a default. Messages about missing keys go to
 * standard error, so tests that check them capture it around the lookups. The demo tests share one
 * table, loaded once, and look for the keys the game's classes need.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <set>
#include <string>

#include "GameDataFiles.h"
#include "base/TextConversion.h"
#include "data/CreditsTable.h"
#include "data/ParameterTable.h"
#include "data/TextTable.h"

using namespace GameDataTest;
using ParameterFile::Entry;
using ParameterFile::Untyped;

namespace {

// Each case loads its files in order and then looks one key up both ways.
struct LookupCase {
    const char* name;
    // Each inner list becomes one file, and the files go into the same table in this order.
    std::vector<std::vector<Entry>> files;
    // Goes to GetFloat alone; GetInt takes no default and answers 0 for a key that is not held.
    float floatDefault;
    float expectedFloat;
    int32_t expectedInt;
};

class ParameterLookup : public ::testing::TestWithParam<LookupCase> {};

// A float and an integer under one key are kept side by side. With 3 in the first file and 2.5 in
// the second, GetFloat answers 2.5 and GetInt still answers 3. Where one type is held, the other
// lookup converts it: 2.9 reads as the integer 2, and 7 as 7.0 in place of the default 1.0.
TEST_P(ParameterLookup, FloatsThenIntegersThenDefault)
{
    ParameterTable table;
    for (const auto& file : GetParam().files) {
        table.Load(ParameterBytes(file));
    }
    EXPECT_EQ(table.GetFloat(u"Key", GetParam().floatDefault), GetParam().expectedFloat);
    EXPECT_EQ(table.GetInt(u"Key"), GetParam().expectedInt);
}

const float kInfinity = std::numeric_limits<float>::infinity();

// Between equal types the later entry wins, across files and within one. A text gives no number
// but must be stepped over by its full length, or the entry after it would be read from the wrong
// place; an unknown type must likewise leave the next entry readable. 1e20 and the infinities lie
// outside int32_t, where a plain cast is undefined, so the nearest limit is expected.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParameterLookup,
    ::testing::Values(
        LookupCase{"IntegerThenFloat", {{{u"Key", 3}}, {{u"Key", 2.5f}}}, 0.0f, 2.5f, 3},
        LookupCase{"FloatTruncated", {{{u"Key", 2.9f}}}, 0.0f, 2.9f, 2},
        LookupCase{"NegativeFloatTowardZero", {{{u"Key", -2.9f}}}, 0.0f, -2.9f, -2},
        LookupCase{"IntegerAsFloat", {{{u"Key", 7}}}, 1.0f, 7.0f, 7},
        LookupCase{"Absent", {{{u"Other", 7}}}, 0.5f, 0.5f, 0},
        LookupCase{"LaterFileReplaces", {{{u"Key", 1}}, {{u"Key", 4}}}, 0.0f, 4.0f, 4},
        LookupCase{"SameFileTwice", {{{u"Key", 1.5f}, {u"Key", 6.5f}}}, 0.0f, 6.5f, 6},
        LookupCase{"TextSkippedWhole", {{{u"Key", std::u16string(u"text")}, {u"Key", 5}}}, 0.0f, 5.0f, 5},
        LookupCase{"UnknownTypeHasNoValue", {{{u"X", Untyped{7}}, {u"Key", 8}}}, 0.0f, 8.0f, 8},
        LookupCase{"HugeFloatSaturates", {{{u"Key", 1e20f}}}, 0.0f, 1e20f, std::numeric_limits<int32_t>::max()},
        LookupCase{"InfinitySaturates", {{{u"Key", -kInfinity}}}, 0.0f, -kInfinity, std::numeric_limits<int32_t>::min()}),
    [](const auto& info) { return std::string(info.param.name); });

// NaN compares false with both limits, so clamping alone would let it through to a cast that is
// undefined for it.
TEST(ParameterTable, NanReadsAsZeroInteger)
{
    ParameterTable table;
    table.Load(ParameterBytes({{u"Key", std::numeric_limits<float>::quiet_NaN()}}));
    EXPECT_EQ(table.GetInt(u"Key"), 0);
}

// A key asked for and not held reads as the caller's default, so a misspelt one would pass for a
// 0 without a word: the table names each such key on standard error, once, whichever way it was
// read, and while asked to it records every key read, held or not, for the data's test. A table
// that holds no data names nothing, as it has nothing to hold the reads against, but records them.
TEST(ParameterTable, NamesEachMissingKeyOnceAndRecordsTheKeysRead)
{
    ParameterTable empty;
    empty.StartRecordingReads();
    testing::internal::CaptureStderr();
    EXPECT_EQ(empty.GetFloat(u"EnemyArcherFairy_Speed", 0.5f), 0.5f);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(empty.StopRecordingReads(), (std::set<std::u16string>{u"EnemyArcherFairy_Speed"}));

    ParameterTable table;
    // "Sped" is misspelt on purpose: the table holds data, but not the key the lookups below ask
    // for.
    table.Load(ParameterBytes({{u"EnemyArcherFairy_Sped", 1.0f}, {u"EnemyArcherFairy_HP", int32_t{38}}}));
    table.StartRecordingReads();
    testing::internal::CaptureStderr();
    // Speed is asked for as a float and as an integer, yet gives one message. HP is held as an
    // integer and read as a float, which counts as held and gives none.
    EXPECT_EQ(table.GetFloat(u"EnemyArcherFairy_Speed", 0.0f), 0.0f);
    EXPECT_EQ(table.GetInt(u"EnemyArcherFairy_Speed"), 0);
    EXPECT_EQ(table.GetInt(u"EnemyArcherFairy_Money"), 0);
    EXPECT_EQ(table.GetFloat(u"EnemyArcherFairy_HP", 0.0f), 38.0f);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said,
              "parameter table: no value for \"EnemyArcherFairy_Speed\" in the data; its default is used\n"
              "parameter table: no value for \"EnemyArcherFairy_Money\" in the data; its default is used\n");
    // HP is in the set although it was held, and the misspelt "Sped" is not, because nobody asked
    // for it.
    EXPECT_EQ(table.StopRecordingReads(),
              (std::set<std::u16string>{u"EnemyArcherFairy_Speed", u"EnemyArcherFairy_Money", u"EnemyArcherFairy_HP"}));
    table.GetFloat(u"EnemyArcherFairy_HP", 0.0f);
    table.StartRecordingReads();
    EXPECT_TRUE(table.StopRecordingReads().empty());  // nothing read while it did not record
    // Keys tells what the files held, whatever was read: Speed and Money were asked for but are
    // not in it.
    EXPECT_EQ(table.Keys(), (std::set<std::u16string>{u"EnemyArcherFairy_Sped", u"EnemyArcherFairy_HP"}));
}

TEST(ParameterTable, CountOfZeroOrLessChangesNothing)
{
    for (const int32_t count : {0, -1}) {
        RTS::BinaryWriter writer;
        writer.WriteInt32(0);
        writer.WriteInt32(count);
        // A whole, valid entry follows the count, so a loader that read on regardless would answer
        // 9 and not the default -1.
        writer.WriteString(u"Key");
        writer.WriteInt32(ParameterFile::kInteger);
        writer.WriteInt32(9);
        ParameterTable table;
        table.Load(writer.Data());
        EXPECT_EQ(table.GetFloat(u"Key", -1.0f), -1.0f) << count;
    }
}

TEST(ParameterTable, FileCutShortKeepsWholeEntries)
{
    const auto bytes = ParameterBytes({{u"First", 1}, {u"Second", 2.0f}});
    // The cut stops one byte short of the full size, so the second entry is never whole.
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        ParameterTable table;
        table.Load(std::span(bytes).first(cut));
        // The second entry takes 24 bytes: 4 for the key's length, 12 for the six UTF-16 letters
        // of "Second", 4 for the type and 4 for the value. The first is whole once the cut leaves
        // out no more than these.
        const bool firstWhole = cut >= bytes.size() - (4 + 12 + 4 + 4);
        testing::internal::CaptureStderr();
        EXPECT_EQ(table.GetInt(u"Second"), 0) << "cut at " << cut;
        EXPECT_EQ(table.GetInt(u"First"), firstWhole ? 1 : 0) << "cut at " << cut;
        const std::string said = testing::internal::GetCapturedStderr();
        // "Second" is named as missing only once the first entry was stored, since a table without
        // data names nothing. "First" is never named: either it is held or the table is empty.
        EXPECT_EQ(said.find("\"Second\"") != std::string::npos, firstWhole) << "cut at " << cut;
        EXPECT_EQ(said.find("\"First\""), std::string::npos) << "cut at " << cut;
    }
}

TEST(ParameterTable, HostileCountEndsWithTheData)
{
    RTS::BinaryWriter writer;
    writer.WriteInt32(0);
    // The header promises 2147483647 entries, but the data ends after one key length. Loading must
    // stop where the bytes do; going through the promised count would overrun the second allowed
    // below.
    writer.WriteInt32(std::numeric_limits<int32_t>::max());
    writer.WriteInt32(0);  // an empty key, then the data ends
    ParameterTable table;
    const auto start = std::chrono::steady_clock::now();
    table.Load(writer.Data());
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
}

// The generated demo files, loaded in start-up order, answer the lookups the game makes.
class DemoParameters : public ::testing::Test {
protected:
    // Runs once before the first test of this fixture, so the files are read a single time for the
    // tests that share the table.
    static void SetUpTestSuite()
    {
        TextTable texts;
        CreditsTable credits;
        // The loader fills three tables together, so the texts and credits are needed for the call
        // and then dropped. An empty optional means that no file failed.
        ASSERT_EQ(LoadStartupDataFiles(DemoLoader(), table_, texts, credits), std::nullopt);
    }
    static ParameterTable table_;
};

ParameterTable DemoParameters::table_;

struct DemoValue {
    const char16_t* key;
    float value;
};

TEST_F(DemoParameters, AnswersTheirKeys)
{
    const DemoValue cases[] = {
        {u"EnemyFairy_HP", 20.0f},
        {u"PlayerTavel_MP_Repair", 0.1f},
        {u"AttackingFloor_Cost", 50.0f},
        {u"PlayerTavel_Bullet_AttackSpeed", 10.0f},
        {u"PlayerDorvelle_Bullet_Ex1", 0.3f},
        {u"PlayerFrimble_Bullet_ChainningIce_Radius", 48.0f},
        {u"EnemyDunwicksMinion_HP", 150.0f},
        {u"EnemySelvanesAmbrin_HP", 400.0f},
        {u"DebuffFloor_DamageScale", 1.5f},
        {u"F01_Boss_Hard_IsBoss", 1.0f},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        // The default of -1 differs from each value listed, so a missing key fails here. The index
        // names the case because the keys are UTF-16 text.
        EXPECT_FLOAT_EQ(table_.GetFloat(cases[i].key, -1.0f), cases[i].value) << "case " << i;
    }
    EXPECT_EQ(table_.GetInt(u"AttackingFloor_Cost"), 50);
}

// Every heroine has her values and four complete bullet sets, and every enemy and trap prefix its
// basic values: later subsystems construct their classes from these.
TEST_F(DemoParameters, HoldEveryPrefixTheGameReads)
{
    // A default no real value is expected to equal: getting it back means the key is not held,
    // while a held 0 still counts as present.
    const float kMissing = -12345.0f;
    const std::u16string bulletSuffixes[] = {
        u"_Attack", u"_AttackSpeed", u"_Count", u"_Angle", u"_Speed", u"_ExistingTime", u"_CoolTime",
        u"_RigorTime", u"_DelayTime", u"_MP", u"_Duration", u"_Radius", u"_Width", u"_Height",
        u"_DistanceForwardOffset", u"_DistanceForward", u"_DistanceRight", u"_Ex1", u"_Ex2",
        u"_BulletHeight", u"_IsRangeInfinity"};
    for (const std::u16string heroine : {u"Tavel", u"Quenby", u"Dorvelle", u"Pemmel", u"Vostrine", u"Frimble",
                                         u"Kestrin", u"Braskor", u"Fenlo", u"Oriwen", u"Dunwick", u"Tressily",
                                         u"Turnell", u"Halvessa", u"Zelphine", u"Ashve", u"Tamsel", u"Selvane"}) {
        // Keys are put together from parts, for example "Player" + "Tavel" + "_Bullet_Sub1" +
        // "_CoolTime". Each heroine is asked for 6 values of her own and 21 for each of four
        // bullet sets, 90 in all.
        const auto prefix = u"Player" + heroine;
        for (const auto* suffix : {u"_HP", u"_MP", u"_Speed", u"_HP_Repair", u"_MP_Repair", u"_SlowSpeedScale"}) {
            EXPECT_NE(table_.GetFloat(prefix + suffix, kMissing), kMissing);
        }
        for (const auto* set : {u"_Bullet", u"_Bullet_Sub1", u"_Bullet_Sub2", u"_Bullet_Spell"}) {
            for (const auto& suffix : bulletSuffixes) {
                EXPECT_NE(table_.GetFloat(prefix + set + suffix, kMissing), kMissing);
            }
            // Being held is not enough for the attack speed: it must be at least 1, and the
            // default 0 makes a missing key fail too.
            EXPECT_GE(table_.GetFloat(prefix + set + u"_AttackSpeed", 0.0f), 1.0f);
        }
    }
    for (const std::u16string enemy :
         {u"Fairy",          u"RapidFairy", u"ArcherFairy",    u"FlyingFairy", u"SuicideBomber", u"AssaultArcher",
          u"LightArmor",     u"HeavyArmor", u"MetalArmor",     u"Quantity",    u"QuantityGroup", u"Cavalry",
          u"Cannon",         u"Summoner",   u"FlyingAttacker", u"TrapStunner", u"PlayerStunner", u"Decoy",
          u"Bomb",           u"MineBomb",   u"StunMine",       u"Glimbry",     u"Hushwen",       u"Vesperin",
          u"Fenlo",          u"Braskor",    u"Tamsel",         u"Ashvel",      u"Turnell",       u"Dunwick",
          u"DunwicksMinion", u"Quillet",    u"Velloran",       u"Quenby",      u"Oriwen",        u"Pemmel",
          u"Dorvelle",       u"Selvane",    u"SelvanesAmbrin", u"Vostrine",    u"Tavel",         u"Kestrin",
          u"Halvessa",       u"Zelphine",   u"Brontaric",      u"MagicCircle", u"ZombieFairy",   u"CorvaleDoll"}) {
        // Hit points must be above zero, so the default 0 lets neither a missing key nor a held
        // zero pass.
        EXPECT_GT(table_.GetFloat(u"Enemy" + enemy + u"_HP", 0.0f), 0.0f);
    }
    // Trap keys start with the trap's own name, with no word before it as "Player" and "Enemy"
    // have: "AttackingFloor_Cost".
    for (const std::u16string trap :
         {u"SlowingFloor", u"AttackingFloor", u"AttackingTower", u"DoTFloor", u"Barricade", u"BlowOffFloor",
          u"DecoySummoner", u"BombSummoner", u"StunMineSummoner", u"MineBombSummoner", u"HeavyFireTower", u"DoTTower",
          u"RestartFloor", u"StunFloor", u"DebuffFloor", u"FlameTower", u"CannonTower", u"NatureStone"}) {
        // A cost of 0 would pass, as it is enough that the key is held.
        EXPECT_NE(table_.GetFloat(trap + u"_Cost", kMissing), kMissing);
        // The barricade, the slowing floor and the nature stone read no cool time.
        const bool waits = trap != u"Barricade" && trap != u"SlowingFloor" && trap != u"NatureStone";
        if (waits) {
            // The cool time must lie above 300, not at it, and a missing key reads as 0 and fails.
            // The name is converted to UTF-8 so that the failure message can print it.
            EXPECT_GT(table_.GetFloat(trap + u"_CoolTime", 0.0f), 300.0f) << RTS::Utf16ToUtf8String(trap);
        }
    }
}

}  // namespace
