#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "FairyHarness.h"
#include "StderrCapture.h"
#include "model/enemy/ArmedBullet.h"
#include "model/enemy/ClientEnemy.h"
#include "model/enemy/KnockBackBullet.h"
#include "model/enemy/LingeringBullet.h"
#include "model/enemy/ServerEnemy.h"
#include "model/factory/Generator.h"
#include "model/testing/Placing.h"
#include "model/testing/StandInKinds.h"

namespace KwM::Game {
namespace {

using namespace Testing;
using KwM::Enemy::VolleyShoots;

// Every enemy kind built so far is made by its own classes on both sides, which report its id,
// and the stand-in kinds no longer serve it.
TEST(EnemyKindsTest, BuiltKindsReplaceTheirStandIns)
{
    Generator generator;
    RegisterStandInKinds(generator);
    for (const uint8_t kind : {0, 1, 2, 3, 4, 5, 9, 10, 11, 12, 13, 14}) {
        const ReferencePtr<SEnemy> server = generator.serverEnemies.Create(kind);
        const ReferencePtr<Enemy> client = generator.clientEnemies.Create(kind);
        ASSERT_TRUE(server && client) << int(kind);
        EXPECT_EQ(server->GetEnemyKind(), kind);
        EXPECT_EQ(client->GetEnemyKind(), kind);
        EXPECT_NE(dynamic_cast<KwM::Enemy::ServerEnemy*>(server.get()), nullptr);
        EXPECT_NE(dynamic_cast<KwM::Enemy::ClientEnemy*>(client.get()), nullptr);
    }
}

struct VolleyCase {
    const char* name;
    float attackSpeed;
    int32_t count;
    float delay;
    std::vector<int32_t> frames;  // of the shots among frames 0-39
};

const VolleyCase kVolleyCases[] = {
    {"Delayed", 10.0f, 3, 5.0f, {5, 15, 25}},
    {"Undelayed", 10.0f, 3, 0.0f, {0, 10, 20}},
    // A long delay shifts the rhythm but postpones no shot past the volley's time.
    {"DelayLongerThanASpacing", 10.0f, 3, 25.0f, {5, 15, 25}},
    {"FractionsTruncated", 4.9f, 2, 2.7f, {2, 6}},
    {"NoShots", 10.0f, 0, 0.0f, {}},
    // Data that would divide by zero shoots every frame instead.
    {"ZeroAttackSpeed", 0.0f, 3, 0.0f, {0, 1, 2}},
};

struct VolleyTest : ::testing::TestWithParam<VolleyCase> {};

TEST_P(VolleyTest, ShootsCountShotsInTimeWithTheDelay)
{
    BulletParameter set;
    set.attackSpeed = GetParam().attackSpeed;
    set.count = GetParam().count;
    set.delayTime = GetParam().delay;
    std::vector<int32_t> frames;
    for (int32_t frame = 0; frame < 40; ++frame) {
        if (VolleyShoots(set, frame)) frames.push_back(frame);
    }
    EXPECT_EQ(frames, GetParam().frames);
}

INSTANTIATE_TEST_SUITE_P(Cases, VolleyTest, ::testing::ValuesIn(kVolleyCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A server kind of the tests with a skill set in slot 1.
class SEnemyCaster : public KwM::Enemy::ServerEnemy {
public:
    SEnemyCaster() : ServerEnemy("EnemyCaster", {.sets = 0b11}) {}
    uint8_t GetEnemyKind() const override { return 0; }
    using ServerEnemy::Launch;
    using ServerEnemy::ShotSide;
};

template <class Base>
class TestSkillBullet : public Base {
public:
    uint8_t GetBulletKind() const override { return 200; }
};

// The server's skill bullets against the harness's still targets.
struct SkillBulletTest : ::testing::Test {
    KindHarness game{FairySetup()};

    // A still bullet of the kind at the point, on the side it hits.
    template <class Bullet>
    ReferencePtr<Bullet> Place(float x, float z, uint8_t side)
    {
        auto bullet = MakeReference<Bullet>();
        Placing::At(*bullet, x, 16.0f, z);
        bullet->targetSide = side;
        bullet->attack = 1.0f;
        bullet->radius = 16.0f;
        bullet->lifetime = 120;
        return bullet;
    }
};

// A skill bullet leaves DistanceForward ahead of its enemy at three quarters of its height, at the
// set's speed along its facing, on the enemy's side.
TEST_F(SkillBulletTest, LaunchSendsTheBulletAheadAlongTheFacing)
{
    LoadParameters({{u"EnemyCaster_HP", 50.0f}, {u"EnemyCaster_Bullet_Sub1_Speed", 3.0f},
                    {u"EnemyCaster_Bullet_Sub1_DistanceForward", 40.0f}});
    // The values of the kind that the test leaves at 0, named unless an earlier test of the process
    // loaded them.
    StderrCapture missing;
    const auto caster = MakeReference<SEnemyCaster>();
    ASSERT_TRUE(caster->bullets[1].loaded);
    Placing::At(*caster, 200.0f, 0.0f, 160.0f);
    caster->facingX = 0.0f;
    caster->facingZ = 1.0f;
    ASSERT_TRUE(game.Server().AddObject(caster.get(), 0));
    EXPECT_EQ(caster->ShotSide(), ServerBullet::kEnemiesSide);

    const auto bullet = MakeReference<TestSkillBullet<ServerBullet>>();
    ASSERT_TRUE(caster->Launch(*bullet, caster->bullets[1]));
    EXPECT_EQ(bullet->GetWorld(), &game.Server());
    EXPECT_EQ(bullet->x, 200.0f);
    EXPECT_EQ(bullet->z, 200.0f);
    EXPECT_EQ(bullet->y, 24.0f);
    EXPECT_EQ(bullet->velocityX, 0.0f);
    EXPECT_EQ(bullet->velocityZ, 3.0f);
    EXPECT_EQ(bullet->directionZ, 1.0f);
}

// The knock-back reaches the hit heroine's own client, which pushes her along the bullet.
TEST_F(SkillBulletTest, KnockBackPushesTheHitHeroine)
{
    game.PlaceHeroine(0, 200.0f, 200.0f, 1.0f, 0.0f);
    ASSERT_TRUE(game.Sync());
    const auto bullet = Place<TestSkillBullet<KwM::Enemy::KnockBackBullet>>(200.0f, 200.0f, ServerBullet::kEnemiesSide);
    bullet->directionX = 1.0f;
    bullet->strength = 4.0f;
    ASSERT_TRUE(game.Server().AddObject(bullet.get(), 0));
    ASSERT_TRUE(game.StepUntil([&] { return DamageTaken(game.ServerHeroine(0)) > 0.0f; }, 2));
    ASSERT_TRUE(game.StepUntil([&] { return game.ClientHeroine(0).x > 212.0f; }, 30));
    EXPECT_NEAR(game.ClientHeroine(0).z, 200.0f, 0.5f);
}

struct RehitCase {
    const char* name;
    float ex1;
    float hits;  // in the bullet's 121 ticks (ages 0-120)
};

constexpr RehitCase kRehitCases[] = {
    {"EveryThirtyTicks", 30.0f, 5.0f},
    {"DefaultOfZero", 0.0f, 2.0f},
    {"EveryTick", 1.0f, 121.0f},
    {"DefaultOfANegativeValue", -5.0f, 2.0f},
};

struct LingeringTest : SkillBulletTest, ::testing::WithParamInterface<RehitCase> {};

// A lingering bullet hits a target standing in it once per re-hit interval.
TEST_P(LingeringTest, HitsAgainOncePerInterval)
{
    DummyEnemy& target = game.AddEnemy(300.0f, 200.0f);
    const auto bullet = Place<TestSkillBullet<KwM::Enemy::LingeringBullet>>(300.0f, 200.0f, ServerBullet::kPlayersSide);
    bullet->SetRehitInterval(GetParam().ex1);
    bullet->maxHits = 300;
    ASSERT_TRUE(game.Server().AddObject(bullet.get(), 0));
    game.Step(130);
    EXPECT_EQ(bullet->GetWorld(), nullptr);
    EXPECT_EQ(DamageTaken(target), GetParam().hits);
}

INSTANTIATE_TEST_SUITE_P(Cases, LingeringTest, ::testing::ValuesIn(kRehitCases),
                         [](const auto& info) { return std::string(info.param.name); });

// An armed bullet touches nothing until its age has passed the arming delay.
TEST_F(SkillBulletTest, ArmedBulletHitsOnlyOnceArmed)
{
    DummyEnemy& target = game.AddEnemy(300.0f, 200.0f);
    const auto bullet = Place<TestSkillBullet<KwM::Enemy::ArmedBullet>>(300.0f, 200.0f, ServerBullet::kPlayersSide);
    bullet->radius = 0.0f;
    bullet->armingDelay = 10;
    bullet->armedRadius = 16.0f;
    ASSERT_TRUE(game.Server().AddObject(bullet.get(), 0));
    ASSERT_TRUE(game.StepUntil([&] { return DamageTaken(target) > 0.0f; }, 20));
    EXPECT_EQ(bullet->age, 12);  // hit at age 11, counted after
}

}  // namespace
}  // namespace KwM::Game
