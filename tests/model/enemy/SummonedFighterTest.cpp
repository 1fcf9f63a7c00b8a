// The zombie fairy and the Corvale doll, and with them the trap units: their strength and what a
// preparation phase leaves standing.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "TroopHarness.h"
#include "model/enemy/SEnemyCorvaleDoll.h"
#include "model/enemy/SEnemyTrapUnits.h"
#include "model/enemy/SEnemyZombieFairy.h"
#include "model/factory/Generator.h"

namespace KwM::Game {
namespace {

using namespace Testing;
using namespace KwM::Enemy;

// A zombie fairy's strength L gives it (1 + L / 10) x "_HP" (40), which no level changes; a
// doll's HP never changes with the level either.
TEST(SummonedFighterTest, StrengthNotLevelSetsTheHp)
{
    KindHarness game{TroopSetup()};
    for (const auto& [strength, hp] : {std::pair{0, 40.0f}, std::pair{5, 60.0f}, std::pair{3, 52.0f}}) {
        SEnemyZombieFairy* fairy = Field(game, MakeReference<SEnemyZombieFairy>(strength), TroopTile(6), TroopTile(3 + strength));
        ASSERT_NE(fairy, nullptr);
        EXPECT_EQ(fairy->hp, hp) << strength;
        EXPECT_EQ(fairy->maxHp, hp) << strength;
    }
    const auto doll = MakeReference<SEnemyCorvaleDoll>();
    for (const int32_t level : {1, 5}) {
        doll->SetLevel(level);
        EXPECT_EQ(doll->hp, 50.0f) << level;
    }
    ASSERT_NE(game.SpawnEnemy(SEnemyCorvaleDoll::kKind, TroopTile(9), TroopTile(5)), nullptr);
    ASSERT_TRUE(game.Sync());
}

struct StayCase {
    const char* name;
    std::function<ReferencePtr<SEnemy>(KindHarness&)> make;
    bool stays;
};

const StayCase kStayCases[] = {
    {"ZombieFairy", [](KindHarness&) { return ReferencePtr<SEnemy>(MakeReference<SEnemyZombieFairy>(2)); }, true},
    {"CorvaleDoll", [](KindHarness& game) { return game.Server().GetGenerator()->serverEnemies.Create(SEnemyCorvaleDoll::kKind); }, true},
    {"Decoy", [](KindHarness&) { return ReferencePtr<SEnemy>(MakeReference<SEnemyDecoy>(Common::TrapLevels{}, Common::CommonUpgrades{})); }, true},
    {"Bomb", [](KindHarness&) { return ReferencePtr<SEnemy>(MakeReference<SEnemyBomb>(Common::TrapLevels{})); }, true},
    {"MineBomb", [](KindHarness&) { return ReferencePtr<SEnemy>(MakeReference<SEnemyMineBomb>(Common::TrapLevels{})); }, true},
    {"StunMine", [](KindHarness&) { return ReferencePtr<SEnemy>(MakeReference<SEnemyStunMine>(Common::TrapLevels{})); }, true},
    {"WaveFairy", [](KindHarness& game) { return game.Server().GetGenerator()->serverEnemies.Create(0); }, false},
};

struct PreparationTest : ::testing::TestWithParam<StayCase> {};

// A preparation phase clears the enemies of the waves from the field but leaves the fighters that
// heroines and traps set there; none of them drops a power-up or counts for a wave.
TEST_P(PreparationTest, LeavesSummonedUnitsStanding)
{
    KindHarness game{TroopSetup()};
    const ReferencePtr<SEnemy> enemy = GetParam().make(game);
    ASSERT_TRUE(enemy);
    enemy->hostile = enemy->homeSide = false;  // on the players' side, as most are
    ASSERT_NE(Field(game, enemy, TroopTile(9), TroopTile(5)), nullptr);
    Hold(*enemy);
    ASSERT_TRUE(game.Sync());
    const float hp = enemy->hp;
    game.Server().SetState(kStateWave);
    game.Server().SetState(kStatePreparation);
    game.Step(2);
    EXPECT_EQ(enemy->hp, GetParam().stays ? hp : 0.0f);
    EXPECT_EQ(enemy->GetWorld() != nullptr, GetParam().stays);
    EXPECT_EQ(enemy->dropsItems, !GetParam().stays);
    EXPECT_EQ(enemy->countsForWave, !GetParam().stays);
}

INSTANTIATE_TEST_SUITE_P(Cases, PreparationTest, ::testing::ValuesIn(kStayCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace KwM::Game
