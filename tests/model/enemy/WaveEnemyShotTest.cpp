#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "WaveEnemyHarness.h"
#include "model/client/CharactorAffecter.h"
#include "model/enemy/ClientEnemy.h"
#include "model/enemy/EnemyAssaultArcher.h"

namespace KwM::Game {
namespace {

using namespace Testing;
using KwM::Enemy::ClientEnemy;

constexpr float kWaveStandX = 320.0f;
constexpr float kWaveStandZ = 288.0f;
constexpr uint8_t kNoShot = 0;

struct WaveEnemyShotFixture : ::testing::Test {
    KindHarness game{WaveEnemySetup()};

    // An enemy that stands facing east and never attacks by itself, mirrored everywhere.
    ClientEnemy& StandingMirror(uint8_t kind, int32_t record = kPlainRecord)
    {
        SEnemy* enemy = SpawnStanding(game, kind, kWaveStandX, kWaveStandZ, record);
        EXPECT_NE(enemy, nullptr);
        EXPECT_TRUE(game.Sync());
        auto* mirror = dynamic_cast<ClientEnemy*>(game.Mirror(0, *enemy));
        EXPECT_NE(mirror, nullptr);
        return *mirror;
    }

    std::vector<ClientBullet*> Shots(uint8_t kind)
    {
        std::vector<ClientBullet*> shots;
        for (ClientBaseBullet* bullet : game.ClientBullets(0)) {
            auto* shot = dynamic_cast<ClientBullet*>(bullet);
            if (shot != nullptr && shot->GetBulletKind() == kind) shots.push_back(shot);
        }
        return shots;
    }
};

struct WaveShotCase {
    const char* name;
    uint8_t kind;
    int32_t record;
    int32_t type;
    uint8_t bullet;  // kNoShot when the attack makes none
    float radius;
    bool vanishes;
    float attack;  // the whole part of 5.5, times the record's attack factor
    float ahead;   // of the start point along the facing
};

const WaveShotCase kWaveShotCases[] = {
    {"AssaultArcher", 5, kPlainRecord, 0, 103, 8.0f, true, 5.0f, 0.0f},
    {"AssaultArcherOnTraps", 5, kPlainRecord, 4, 103, 8.0f, true, 5.0f, 0.0f},
    {"AssaultArcherHasNoSkill", 5, kPlainRecord, 1, kNoShot, 0.0f, false, 0.0f, 0.0f},
    {"Quantity", 9, kPlainRecord, 0, 104, 8.0f, true, 5.0f, 0.0f},
    {"QuantityGroupOnTraps", 10, kPlainRecord, 4, 1, 8.0f, true, 5.0f, 0.0f},
    {"Cavalry", 11, kPlainRecord, 0, 111, 8.0f, true, 5.0f, 8.0f},
    {"FlyingAttacker", 14, kPlainRecord, 0, 112, 24.0f, false, 5.0f, 8.0f},
    {"FlyingAttackerOfDoubleAttack", 14, kModeRecord, 0, 112, 24.0f, false, 10.0f, 8.0f},
    {"BomberShootsNothing", 4, kPlainRecord, 0, kNoShot, 0.0f, false, 0.0f, 0.0f},
    {"CannonShootsNothing", 12, kPlainRecord, 0, kNoShot, 0.0f, false, 0.0f, 0.0f},
    {"SummonerShootsNothing", 13, kPlainRecord, 0, kNoShot, 0.0f, false, 0.0f, 0.0f},
};

struct WaveEnemyShotTest : WaveEnemyShotFixture, ::testing::WithParamInterface<WaveShotCase> {};

// An attack command makes each kind's one shot on the clients: its kind, hit radius, whether it
// vanishes at its hit, damage, start point, side and whether it hits traps too.
TEST_P(WaveEnemyShotTest, AttackMakesTheKindsShot)
{
    const WaveShotCase& shot = GetParam();
    ClientEnemy& mirror = StandingMirror(shot.kind, shot.record);
    const size_t before = game.ClientBullets(0).size();
    mirror.FireBullet(shot.type);
    game.Step();
    if (shot.bullet == kNoShot) {
        EXPECT_EQ(game.ClientBullets(0).size(), before);
        return;
    }
    const std::vector<ClientBullet*> shots = Shots(shot.bullet);
    ASSERT_EQ(shots.size(), 1u);
    const ClientBullet& bullet = *shots[0];
    EXPECT_EQ(bullet.circleRadius, shot.radius);
    EXPECT_EQ(bullet.finishAtMaximum, shot.vanishes);
    EXPECT_FLOAT_EQ(bullet.attack, shot.attack);
    EXPECT_EQ(bullet.alsoHitsTraps, shot.type == 4);
    EXPECT_EQ(bullet.targetSide, ClientBullet::kHitsFriendly);
    const float startX = bullet.x - bullet.velocityX * static_cast<float>(bullet.age);
    EXPECT_NEAR(startX, mirror.x + shot.ahead, 0.01f);
    EXPECT_NEAR(bullet.y, mirror.y + 24.0f, 0.01f);
    EXPECT_NEAR(bullet.directionX, 1.0f, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Cases, WaveEnemyShotTest, ::testing::ValuesIn(kWaveShotCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The frames and turns of an assault archer's spin in a non-zero stage mode.
struct SpinTest : WaveEnemyShotFixture {
    struct Arrow {
        int32_t frame;
        int32_t turn;  // degrees, within 0-359
        bool operator==(const Arrow&) const = default;
    };

    KwM::Enemy::EnemyAssaultArcher& Archer()
    {
        auto& archer = dynamic_cast<KwM::Enemy::EnemyAssaultArcher&>(StandingMirror(5, kModeRecord));
        return archer;
    }

    // Steps `frames` frames, calling `each` before every one, and lists the arrows that left.
    template <class Each>
    std::vector<Arrow> Record(int32_t frames, Each each)
    {
        std::vector<Arrow> arrows;
        for (int32_t frame = 0; frame < frames; ++frame) {
            each(frame);
            const size_t before = Shots(103).size();
            game.Step();
            const std::vector<ClientBullet*> shots = Shots(103);
            if (shots.size() <= before) continue;
            const ClientBullet& arrow = **std::min_element(shots.begin(), shots.end(), [](const ClientBullet* a, const ClientBullet* b) {
                return a->age < b->age;
            });
            EXPECT_TRUE(arrow.alsoHitsTraps);
            const int32_t degrees = static_cast<int32_t>(std::lround(std::atan2(arrow.directionZ, arrow.directionX) * 180.0f / 3.1415927f));
            arrows.push_back({frame, (degrees + 360) % 360});
        }
        return arrows;
    }

    static std::vector<Arrow> Spin(int32_t from)
    {
        std::vector<Arrow> arrows;
        for (int32_t k = 0; k < 15; ++k) arrows.push_back({from + 20 * k, (45 * k) % 360});
        return arrows;
    }
};

// Created in a non-zero mode it spins at once, without a command; any attack command restarts the
// spin: 15 arrows 20 frames apart, each turned 45 degrees further, all hitting traps too.
TEST_F(SpinTest, AnyCommandRestartsAFifteenArrowSpin)
{
    auto& archer = Archer();
    EXPECT_GT(archer.spinCounter, 0);
    EXPECT_FALSE(Shots(103).empty());
    game.Step(300);
    EXPECT_EQ(Record(320, [&](int32_t frame) {
                  if (frame == 5) archer.FireBullet(1);
              }),
              Spin(5));
}

// A stun holds the spin where it is; it goes on when the stun ends.
TEST_F(SpinTest, StunPausesTheSpin)
{
    auto& archer = Archer();
    game.Step(300);
    std::vector<Arrow> expected = Spin(0);
    for (Arrow& arrow : expected) {
        if (arrow.frame > 50) arrow.frame += 60;
    }
    EXPECT_EQ(Record(380, [&](int32_t frame) {
                  if (frame == 0) archer.FireBullet(0);
                  if (frame == 50) archer.AddAffecter("__Stun", MakeReference<CharactorStunAffecter>().get());
                  if (frame == 110) archer.RemoveAffecter("__Stun");
              }),
              expected);
}

TEST_F(WaveEnemyShotFixture, AssaultArcherInModeZeroDoesNotSpin)
{
    auto& archer = dynamic_cast<KwM::Enemy::EnemyAssaultArcher&>(StandingMirror(5));
    game.Step(60);
    EXPECT_EQ(archer.spinCounter, 0);
    EXPECT_TRUE(Shots(103).empty());
}

struct WaveLevelCase {
    const char* name;
    uint8_t kind;
    float hp;  // with a table HP of 20.5
};

// At level 1 most kinds start with the whole part of their table HP; the bomber and the cannon keep
// it as it is, and the summoner's level changes nothing. The maximum is always the table's.
constexpr WaveLevelCase kWaveLevelCases[] = {
    {"SuicideBomber", 4, 20.5f}, {"AssaultArcher", 5, 20.0f}, {"Quantity", 9, 20.0f},  {"QuantityGroup", 10, 20.0f},
    {"Cavalry", 11, 20.0f},      {"Cannon", 12, 20.5f},       {"Summoner", 13, 20.5f}, {"FlyingAttacker", 14, 20.0f},
};

struct WaveEnemyLevelTest : ::testing::TestWithParam<WaveLevelCase> {};

TEST_P(WaveEnemyLevelTest, SpawnAtLevelOneSetsTheHp)
{
    const WaveLevelCase& level = GetParam();
    KindHarness::Setup setup = WaveEnemySetup();
    for (const char16_t* prefix : {u"EnemySuicideBomber", u"EnemyAssaultArcher", u"EnemyQuantity", u"EnemyQuantityGroup",
                                   u"EnemyCavalry", u"EnemyCannon", u"EnemySummoner", u"EnemyFlyingAttacker"}) {
        setup.parameters.emplace_back(std::u16string(prefix) + u"_HP", 20.5f);
    }
    KindHarness game{setup};
    SEnemy* enemy = game.SpawnEnemyNear(level.kind, kWaveStandX, kWaveStandZ);
    ASSERT_NE(enemy, nullptr);
    EXPECT_EQ(enemy->level, 1);
    EXPECT_EQ(enemy->hp, level.hp);
    EXPECT_EQ(enemy->maxHp, 20.5f);
}

INSTANTIATE_TEST_SUITE_P(Cases, WaveEnemyLevelTest, ::testing::ValuesIn(kWaveLevelCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace KwM::Game
