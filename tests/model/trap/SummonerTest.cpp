// The summoner traps: buying one places its unit, reinforced by the slot's levels and on its side,
// at the reinforced price, and never the trap itself.
#include <gtest/gtest.h>

#include <set>

#include "FloorFixture.h"
#include "StderrCapture.h"
#include "model/client/Enemy.h"
#include "model/enemy/SEnemyTrapUnits.h"
#include "model/trap/Blocker.h"
#include "model/trap/SBlocker.h"
#include "model/trap/SSummonerTraps.h"
#include "model/trap/SummonerTraps.h"

namespace KwM::Game {
namespace {

using namespace Testing;
using namespace KwM::Enemy;

class SummonerTest : public FloorTest {
protected:
    SummonerTest()
    {
        LoadParameters({{u"EnemyDecoy_HP", 100.0f}, {u"EnemyDecoy_AttackingRadius", 64.0f},
                        {u"EnemyBomb_HP", 50.0f}, {u"EnemyBomb_AttackingRadius", 40.0f}, {u"EnemyBomb_Bullet_Attack", 30.0f},
                        {u"EnemyMineBomb_AttackingRadius", 40.0f}, {u"EnemyMineBomb_Bullet_Attack", 40.0f},
                        {u"EnemyStunMine_AttackingRadius", 40.0f}, {u"EnemyStunMine_Bullet_Ex1", 90.0f}});
    }

    // Buys the slot's summoner at (x, z) as player 0 does; the unit the server placed, or null.
    SEnemy* BuyUnit(uint8_t kind, const Common::TrapLevels& levels, float x = kFloorX, float z = kFloorZ)
    {
        std::set<int32_t> before;
        for (const ReferencePtr<SObject>& object : game.Server().GetField(0)->Group(kObjectEnemy)) {
            if (object) before.insert(object->objectId);
        }
        EXPECT_EQ(Buy(kind, levels, x, z), nullptr) << "no trap enters the world";
        for (const ReferencePtr<SObject>& object : game.Server().GetField(0)->Group(kObjectEnemy)) {
            if (object && !before.contains(object->objectId)) return static_cast<SEnemy*>(object.get());
        }
        return nullptr;
    }
};

struct TrapSummonCase {
    const char* what;
    uint8_t kind;
    Common::TrapLevels levels;
    int32_t cost;
    uint8_t unit;
    bool hostile;
    float hp;
    float attackRadius;  // the decoy's draw, the others' blast
};

// The demo prices: decoy 100, bomb 110, stun mine 120, mine bomb 130. The decoy's first level
// raises its HP, not its price (here with MobHPUp 5 as well); the others' price falls by a tenth a
// first level.
const TrapSummonCase kTrapSummonCases[] = {
    {"decoy, levels 5 2 3", 7, {5, 2, 3}, 100, 17, false, 225.0f, 160.0f},
    {"bomb, levels 5 4 2", 8, {5, 4, 2}, 55, 18, true, 50.0f, 56.0f},
    {"stun mine, levels 1 0 5", 9, {1, 0, 5}, 108, 20, false, 20.0f, 80.0f},
    {"mine bomb, levels 3 0 0", 10, {3, 0, 0}, 91, 19, false, 20.0f, 40.0f},
};

TEST_F(SummonerTest, BuyingPlacesTheReinforcedUnitOnItsSideAtTheReinforcedPrice)
{
    LoadParameters({{u"EnemyStunMine_HP", 20.0f}, {u"EnemyMineBomb_HP", 20.0f}});
    game.SetUpgrade(0, 9, 5);  // MobHPUp
    float x = TileCentre(4);
    for (const TrapSummonCase& c : kTrapSummonCases) {
        SCOPED_TRACE(c.what);
        game.SetMoney(kMoney);
        game.SetTrapSlot(0, 0, c.kind, c.levels);
        EXPECT_EQ(game.Client(0).MakeTrapPrototype(0, 0)->GetCost(), c.cost);
        SEnemy* unit = BuyUnit(c.kind, c.levels, x);
        x += 96.0f;
        ASSERT_NE(unit, nullptr);
        EXPECT_EQ(game.Server().GetField(0)->money, kMoney - c.cost);
        EXPECT_EQ(unit->GetEnemyKind(), c.unit);
        EXPECT_EQ(unit->hostile, c.hostile);
        EXPECT_EQ(unit->homeSide, c.hostile);
        EXPECT_EQ(unit->level, 1);
        EXPECT_FLOAT_EQ(unit->hp, c.hp);
        EXPECT_EQ(unit->attackRadius, c.attackRadius);
        EXPECT_TRUE(unit->ignoredByTraps);
        EXPECT_FALSE(unit->canBeTurned);
        EXPECT_EQ(static_cast<SEnemyTrapUnit*>(unit)->Levels(), c.levels);
        ASSERT_TRUE(game.Sync());
        const auto* mirror = dynamic_cast<const Enemy*>(game.Mirror(0, *unit));
        ASSERT_NE(mirror, nullptr);
        EXPECT_EQ(mirror->GetEnemyKind(), c.unit);
        EXPECT_TRUE(mirror->trapSummoned);
        EXPECT_EQ(mirror->hostile, c.hostile);
    }
    EXPECT_TRUE(game.Server().GetField(0)->Group(kObjectTrap).empty());
    EXPECT_TRUE(game.Client(0).GetField(0)->Group(kObjectTrap).empty());
}

// The levels reach the units: the decoy keeps the player's upgrades, the bomb's second level
// strengthens its blast, the mine bomb's first, and the stun mine stuns for its set's Ex1.
TEST_F(SummonerTest, UnitsCarryTheirLevels)
{
    auto* decoy = static_cast<SEnemyDecoy*>(BuyUnit(7, {0, 0, 0}));
    ASSERT_NE(decoy, nullptr);
    EXPECT_EQ(decoy->Upgrades()[9], 0);
    auto* bomb = static_cast<SEnemyBomb*>(BuyUnit(8, {0, 5, 0}, TileCentre(10)));
    ASSERT_NE(bomb, nullptr);
    EXPECT_FLOAT_EQ(bomb->blastAttack, 45.0f);
    auto* mine = static_cast<SEnemyMineBomb*>(BuyUnit(10, {2, 0, 0}, TileCentre(13)));
    ASSERT_NE(mine, nullptr);
    EXPECT_FLOAT_EQ(mine->blastAttack, 48.0f);
    EXPECT_TRUE(mine->invincible);
    EXPECT_FALSE(mine->canBeTargeted);
    auto* stun = static_cast<SEnemyStunMine*>(BuyUnit(9, {0, 0, 0}, TileCentre(16)));
    ASSERT_NE(stun, nullptr);
    EXPECT_EQ(stun->stunFrames, 90);
}

// With no free point within 64 of the chosen one, the unit is not placed and the money stays.
TEST_F(SummonerTest, NoFreePointNoUnitAndNoPayment)
{
    for (int32_t tileX = 5; tileX <= 9; ++tileX) {
        for (int32_t tileZ = 1; tileZ <= 5; ++tileZ) {
            ASSERT_NE(game.PlaceTrap(5, TileCentre(tileX), TileCentre(tileZ)), nullptr) << tileX << "," << tileZ;
        }
    }
    game.SetMoney(kMoney);
    EXPECT_EQ(BuyUnit(8, {}, TileCentre(7), TileCentre(3)), nullptr);
    EXPECT_EQ(game.Server().GetField(0)->money, kMoney);
    game.Step();
    EXPECT_EQ(game.Client(0).GetField(0)->money, kMoney);
}

// A trap kind of the family whose data has no keys at all.
template <class Family>
struct KindWithoutData : Family {
    KindWithoutData() : Family("KindWithoutData") {}
    uint8_t GetTrapKind() const override { return 0; }
};

// Without "_HP" in the data a summoner's prototype has none, while a wall keeps a trap's 100 on
// both sides, so that a bought wall does not fall at once.
TEST(TrapDataTest, MissingHpIsZeroForASummonerAndAHundredForAWall)
{
    StderrCapture missing;  // the keys the kind lacks, named once the table holds any data
    const KindWithoutData<KwM::Trap::SummonerTrap> summoner;
    EXPECT_EQ(summoner.hp, 0.0f);
    EXPECT_EQ(summoner.maxHp, 0.0f);
    const KindWithoutData<KwM::Trap::Blocker> wall;
    const KindWithoutData<KwM::Trap::SBlocker> serverWall;
    EXPECT_EQ(wall.maxHp, 100.0f);
    EXPECT_EQ(serverWall.maxHp, 100.0f);
}

}  // namespace
}  // namespace KwM::Game
