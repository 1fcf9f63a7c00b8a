// The armoured troops' own defences and attack: the heavy armour's barrier on the clients, the
// metal armour's damage cap in both worlds and the light armour's charge in stage mode 1.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "TroopHarness.h"
#include "model/client/ClientBullet.h"
#include "model/command/ClientCommands.h"
#include "model/command/ServerCommands.h"
#include "model/enemy/EnemyArmors.h"
#include "model/enemy/EnemyShot.h"
#include "model/enemy/SEnemyArmors.h"
#include "model/testing/Placing.h"

namespace KwM::Game {
namespace {

using namespace Testing;
using KwM::Enemy::EnemyHeavyArmor;

constexpr float kArmorX = 320.0f;
constexpr float kArmorZ = 176.0f;

class BarrierTest : public ::testing::Test {
protected:
    // A still heavy armour, mirrored; its values are read when it is made.
    EnemyHeavyArmor& Armor(const std::vector<std::pair<std::u16string, float>>& values = {})
    {
        LoadParameters(values);
        SEnemy* armor = game.SpawnEnemy(EnemyHeavyArmor::kKind, kArmorX, kArmorZ);
        EXPECT_NE(armor, nullptr);
        Hold(*armor);
        EXPECT_TRUE(game.Sync());
        auto* mirror = dynamic_cast<EnemyHeavyArmor*>(game.Mirror(0, *armor));
        EXPECT_NE(mirror, nullptr);
        return *mirror;
    }

    // A heroine's shot on the client, flying east at the armour from `distance` to its west.
    ReferencePtr<ClientBullet> Shoot(float distance, float attack)
    {
        auto shot = MakeReference<KwM::Enemy::EnemyShot<1>>();
        shot->targetSide = ClientBullet::kHitsHostile;
        shot->attack = attack;
        shot->lifetime = 100;
        shot->circleRadius = 4.0f;
        shot->velocityX = 8.0f;
        shot->directionX = 1.0f;
        Placing::At(*shot, kArmorX - distance, 24.0f, kArmorZ);
        game.Client(0).AddObject(shot.get(), 0);
        return shot;
    }

    // Whether the barrier stopped the shot on its way in: it ends with no life left.
    bool Stopped(const ClientBullet& shot) { return shot.lifetime == 0; }

    KindHarness game{TroopSetup()};
};

// Life 100 against shots of 40: two are stopped with 20 left, the third takes it below 0 and is
// still stopped; from then on shots pass. A shot that starts inside the barrier passes too.
TEST_F(BarrierTest, StopsShotsUntilItsLifeIsUsedUp)
{
    EnemyHeavyArmor& armor = Armor({{u"EnemyHeavyArmor_BarriorTime", 10000.0f}});
    const ReferencePtr<ClientBullet> inside = Shoot(40.0f, 40.0f);
    game.Step(10);
    EXPECT_FALSE(Stopped(*inside));
    EXPECT_EQ(armor.barrierLife, 100);
    const std::vector<int32_t> lives = {60, 20, -20, -20};
    for (size_t i = 0; i < lives.size(); ++i) {
        const ReferencePtr<ClientBullet> shot = Shoot(120.0f, 40.0f);
        game.Step(16);
        EXPECT_EQ(Stopped(*shot), i < 3) << i;
        EXPECT_EQ(armor.barrierLife, lives[i]) << i;
    }
    EXPECT_FALSE(armor.BarrierUp());
}

// Up 60 frames, down 120, from the armour's first frame on this client; shown from frame 31.
TEST_F(BarrierTest, RisesInItsRhythmAndShowsAfterThirtyFrames)
{
    EnemyHeavyArmor& armor = Armor();
    ASSERT_LT(armor.age, 31);
    const auto shown = [&] { return armor.FindAffecter(EnemyHeavyArmor::kBarrierName) != nullptr; };
    while (armor.age < 31) {
        EXPECT_FALSE(shown()) << armor.age;
        game.Step();
    }
    game.Step();
    EXPECT_TRUE(shown());
    while (armor.age < 400) {
        EXPECT_EQ(armor.BarrierUp(), armor.age % 180 < 60) << armor.age;
        game.Step();
    }
}

// Times that add up to nothing leave the armour without a barrier rather than dividing by zero.
TEST_F(BarrierTest, TimesOfNothingRaiseNoBarrier)
{
    EnemyHeavyArmor& armor = Armor({{u"EnemyHeavyArmor_BarriorTime", 0.0f}, {u"EnemyHeavyArmor_BarriorCoolTime", 0.0f}});
    const ReferencePtr<ClientBullet> shot = Shoot(120.0f, 40.0f);
    game.Step(16);
    EXPECT_FALSE(armor.BarrierUp());
    EXPECT_FALSE(Stopped(*shot));
}

struct CapCase {
    const char* what;
    float damageMax;
    int32_t hit;
    float taken;
};

// A small cap never stops the world's own lethal hits (a pit deals 10000); a cap of 11 does.
constexpr CapCase kCapCases[] = {
    {"below the cap", 10.0f, 9, 9.0f},
    {"above the cap", 10.5f, 50, 10.0f},
    {"a pit under a cap of 10", 10.0f, 10000, 10000.0f},
    {"a pit under a cap of 11", 11.0f, 10000, 11.0f},
    {"no cap", 0.0f, 5000, 5000.0f},
};

TEST(MetalArmorTest, NoHitTakesMoreThanItsCapInEitherWorld)
{
    for (const CapCase& c : kCapCases) {
        SCOPED_TRACE(c.what);
        LoadParameters({{u"EnemyMetalArmor_DamageMax", c.damageMax}, {u"EnemyMetalArmor_HP", 20000.0f}});
        const auto server = MakeReference<KwM::Enemy::SEnemyMetalArmor>();
        const auto client = MakeReference<KwM::Enemy::EnemyMetalArmor>();
        EXPECT_EQ(client->damageCap, server->damageCap);
        DamageInfo hit;
        hit.attack = c.hit;
        server->Damage(false, -1, 0, hit);
        EXPECT_EQ(DamageTaken(*server), c.taken);
    }
}

// In stage mode 1 the light armour sends no attacks: it charges 5 a tick along its facing for its
// rigor time less one tick. The first charge stops short of the heroine; the next runs into her
// and, though it stays against her for the rest of the charge, hits her once.
TEST(LightArmorTest, ChargesAlongItsFacingAndHitsAHeroineOnce)
{
    KindHarness game{TroopSetup()};
    auto* armor = static_cast<KwM::Enemy::SEnemyLightArmor*>(
        game.SpawnEnemyNear(KwM::Enemy::SEnemyLightArmor::kKind, kArmorX - 64.0f, kArmorZ, kModeTroop));
    ASSERT_NE(armor, nullptr);
    EXPECT_FALSE(armor->reportsAttacks);
    EXPECT_EQ(armor->attackRadius, 128.0f);
    EXPECT_EQ(armor->searchRadius, 256.0f);
    armor->baseSpeed = armor->chaseSpeed = 0.0f;
    game.PlaceHeroine(0, armor->x + 127.0f, armor->z, -1.0f, 0.0f);
    SPlayer& heroine = game.ServerHeroine(0);
    const float hp = heroine.hp;
    const auto charging = [&] { return armor->FindAffecter(armor->kChargeName) != nullptr; };
    ASSERT_TRUE(game.StepUntil(charging, 60));
    EXPECT_TRUE(armor->charging);
    const float start = armor->x;
    game.Step(25);
    // Rigor 20: 19 steps of 5 (the body's place reaches the armour's with the next tick).
    EXPECT_NEAR(armor->x - start, 19 * 5.0f, 0.01f);
    EXPECT_EQ(heroine.hp, hp);

    ASSERT_TRUE(game.StepUntil(charging, 300));
    game.Step(25);
    EXPECT_EQ(hp - heroine.hp, 12.0f);
    EXPECT_TRUE(game.SentBy<Command_C2S_Damage>(0).empty()) << "no client shots";
}

constexpr float kHeavyCoolTime = 90.0f;  // the demo data's

// A heavy armour's walk from the entrance to the goal past a heroine standing on a tile: the ticks
// at which it first attacked, and was engaged with her (chasing or attacking), and how often it
// attacked her.
struct HeavyArmorWalk {
    int32_t firstAttack = -1;
    std::vector<int32_t> engaged;
    int32_t attacks = 0;
};

// The walk with the armour's path searched at step `searchAt` (never when negative).
HeavyArmorWalk WalkPastHeroine(int32_t tileX, int32_t tileZ, int32_t searchAt)
{
    KindHarness game(TroopSetup());
    game.PlaceHeroine(0, TroopTile(tileX), TroopTile(tileZ), 0.0f, -1.0f);
    game.ServerHeroine(0).invincible = true;
    SEnemy* armor = game.SpawnEnemyNear(KwM::Enemy::SEnemyHeavyArmor::kKind, TroopTile(1), TroopTile(5));
    HeavyArmorWalk walk;
    EXPECT_NE(armor, nullptr);
    if (armor == nullptr) return walk;
    const ReferencePtr<SEnemy> held = ReferencePtr<SEnemy>::Share(armor);
    EXPECT_EQ(armor->bullets[0].coolTime, kHeavyCoolTime);
    for (int32_t step = 0; step < 2000 && armor->GetWorld() != nullptr; ++step) {
        if (walk.firstAttack < 0 && armor->coolDowns[0] > 0) walk.firstAttack = step;
        if (armor->GetState() != 0) walk.engaged.push_back(step);
        if (step == searchAt) {
            armor->pathRequest = true;
            armor->pathSearchDelay = 0;
        }
        game.Step();
    }
    EXPECT_EQ(armor->GetWorld(), nullptr) << "it reaches the goal";
    game.Step(Demo::StageScene::kStateInterval);
    const auto sent = game.ServerSent<Command_S2C_Attack>();
    walk.attacks = static_cast<int32_t>(std::ranges::count_if(
        sent, [&](const Command_S2C_Attack* attack) { return attack->objectId == armor->objectId; }));
    return walk;
}

struct Tile {
    int32_t x;
    int32_t z;
};

// A path search at any tick while the heavy armour's first attack cools down (traps bought or sold
// then) costs it no attack and gives it none: the search starts its walk afresh, not its schedule
// of looking for targets. The heroine stands below its way, above it, and near its start.
TEST(HeavyArmorTest, AttacksAsOftenWhateverTickItsPathIsSearchedWhileCooling)
{
    for (const Tile tile : {Tile{10, 8}, Tile{7, 3}, Tile{5, 2}, Tile{5, 8}}) {
        SCOPED_TRACE(std::to_string(tile.x) + ", " + std::to_string(tile.z));
        const HeavyArmorWalk unsearched = WalkPastHeroine(tile.x, tile.z, -1);
        ASSERT_GE(unsearched.attacks, 2);
        for (int32_t after = 0; after < static_cast<int32_t>(kHeavyCoolTime); ++after)
            EXPECT_EQ(WalkPastHeroine(tile.x, tile.z, unsearched.firstAttack + after).attacks, unsearched.attacks)
                << after;
    }
}

// A path search at any tick while the heavy armour chases or attacks the heroine costs it no attack:
// one that breaks off an attack before its blow finds her again where it stands and waits out the
// broken attack beside her, rather than walking on to the goal under the walk that the search
// restarted. The heroine stands in its way, and beside its way near the goal.
TEST(HeavyArmorTest, AttacksAsOftenWhateverTickItsPathIsSearchedWhileEngaged)
{
    for (const Tile tile : {Tile{4, 5}, Tile{14, 3}}) {
        SCOPED_TRACE(std::to_string(tile.x) + ", " + std::to_string(tile.z));
        const HeavyArmorWalk unsearched = WalkPastHeroine(tile.x, tile.z, -1);
        ASSERT_GE(unsearched.attacks, 2);
        ASSERT_GT(unsearched.engaged.size(), 60u) << "it chased and attacked her";
        for (const int32_t step : unsearched.engaged)
            EXPECT_EQ(WalkPastHeroine(tile.x, tile.z, step).attacks, unsearched.attacks) << "searched at step " << step;
    }
}

}  // namespace
}  // namespace KwM::Game
