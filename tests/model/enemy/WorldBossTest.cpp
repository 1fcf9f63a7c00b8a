// The bosses that change the world around them: Fenlo, Pemmel, Tavel and Zelphine as enemies,
// Brontaric with its allies, and the magic circles that keep entrances open.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "BossHarness.h"
#include "model/enemy/EnemyFenlo.h"
#include "model/enemy/EnemyTavel.h"
#include "model/enemy/SEnemyArmors.h"
#include "model/enemy/SEnemyBrontaric.h"
#include "model/enemy/SEnemyCorvaleDoll.h"
#include "model/enemy/SEnemyFairies.h"
#include "model/enemy/SEnemyFenlo.h"
#include "model/enemy/SEnemyMagicCircle.h"
#include "model/enemy/SEnemyPemmel.h"
#include "model/enemy/SEnemyTavel.h"
#include "model/enemy/SEnemyZelphine.h"
#include "model/factory/Generator.h"
#include "model/server/SWorld.h"
#include "model/testing/Placing.h"

namespace KwM::Game {
namespace {

using namespace Testing;
using namespace KwM::Enemy;

constexpr int32_t kHalfHpRecord = 4;
constexpr int32_t kModeTwoRecord = 5;
constexpr float kWorldBossStandX = 320.0f;
constexpr float kWorldBossStandZ = 288.0f;
constexpr float kGoalX = 592.0f;
constexpr float kGoalZ = 192.0f;
constexpr const char16_t* kWorldBossPrefixes[] = {u"EnemyFenlo",    u"EnemyPemmel",    u"EnemyTavel",
                                                  u"EnemyZelphine", u"EnemyBrontaric", u"EnemyQuenby"};

// Three entrances down the left side, the goal on the right.
const std::vector<Common::StageRect> kThreeEntrances = {
    {32.0f, 32.0f, 32.0f, 64.0f}, {32.0f, 160.0f, 32.0f, 64.0f}, {32.0f, 288.0f, 32.0f, 64.0f}};

// Beside the shared boss values: 1000 HP and 100 money, volleys of three ten frames apart, blasts
// armed after 10 ticks; a fifth record, a boss of half the HP.
KindHarness::Setup WorldBossSetup()
{
    KindHarness::Setup setup = BossSetup(kWorldBossPrefixes, {{u"_HP", 1000.0f},
                                                              {u"_Money", 100.0f},
                                                              {u"_Bullet_Count", 3.0f},
                                                              {u"_Bullet_AttackSpeed", 10.0f},
                                                              {u"_Bullet_DelayTime", 0.0f},
                                                              {u"_Bullet_Angle", 0.0f},
                                                              {u"_Bullet_Sub1_Ex1", 10.0f},
                                                              {u"_Bullet_Sub1_Height", 64.0f},
                                                              {u"_Bullet_Sub1_DistanceForward", 0.0f}});
    Common::EnemyParameter halfHp;
    halfHp.hp = 0.5f;
    halfHp.isBoss = true;
    setup.enemyParameters.push_back(halfHp);
    Common::EnemyParameter modeTwo;
    modeTwo.mode = 2;
    modeTwo.isBoss = true;
    setup.enemyParameters.push_back(modeTwo);
    setup.entrances = kThreeEntrances;
    setup.parameters.emplace_back(u"EnemyBrontaric_Bullet_Ex1", 10.0f);
    setup.parameters.emplace_back(u"EnemyBrontaric_Bullet_Speed", 0.0f);
    setup.parameters.emplace_back(u"EnemyMagicCircle_HP", 5000.0f);
    return setup;
}

struct WorldBossTest : ::testing::Test {
    KindHarness game{WorldBossSetup()};

    SEnemy& Standing(uint8_t kind, int32_t record = kPlainRecord, float x = kWorldBossStandX,
                     float z = kWorldBossStandZ)
    {
        return StandingBoss(game, kind, x, z, record);
    }

    // An ally placed on the players' side as Brontaric places one: made directly, no level.
    SEnemy& Ally(uint8_t kind, int32_t goalIndex)
    {
        const ReferencePtr<SEnemy> ally = game.Server().GetGenerator()->serverEnemies.Create(kind);
        ally->hostile = ally->homeSide = false;
        ally->routeIndex = goalIndex;
        ally->facingX = 1.0f;
        ally->facingZ = 0.0f;
        Placing::At(*ally, kWorldBossStandX, 0.0f, kWorldBossStandZ);
        EXPECT_TRUE(game.Server().AddObject(ally.get(), 0));
        return *ally;
    }

    int32_t Money() const { return game.Server().GetField(0)->money; }

    std::vector<SEnemy*> Enemies(uint8_t kind) const
    {
        std::vector<SEnemy*> found;
        for (const auto& object : game.Server().GetField(0)->Group(kObjectEnemy)) {
            auto* enemy = static_cast<SEnemy*>(object.get());
            if (enemy != nullptr && enemy->GetEnemyKind() == kind && enemy->GetBody() != nullptr) found.push_back(enemy);
        }
        return found;
    }

    SPlayer& HeroineBefore(const SEnemy& boss, float distance = 16.0f)
    {
        game.PlaceHeroine(0, boss.x + distance, boss.z, -1.0f, 0.0f);
        return game.ServerHeroine(0);
    }

    static void Kill(SEnemy& enemy)
    {
        DamageInfo kill;
        kill.attack = 1000000;
        enemy.invincible = false;
        enemy.Damage(true, -1, 0, kill);
    }
};

// In stage mode 1 Fenlo calls two archer fairies and two light armours to the players' goal at her
// first tick and then every 1800 ticks: on the players' side, hunting, at 60 percent of their HP
// on the easiest difficulty, dropping nothing.
TEST_F(WorldBossTest, FenloInTheModeCallsAlliesEvery1800Ticks)
{
    SEnemy& fenlo = *game.SpawnEnemyNear(SEnemyFenlo::kKind, kWorldBossStandX, kWorldBossStandZ, kModeRecord);
    game.Server().bossCutin = false;
    fenlo.invincible = true;  // the allies hunt her
    std::map<int32_t, int32_t> arrivals;  // step -> allies that appeared
    std::set<int32_t> seen;
    for (int32_t step = 1; step <= 1801; ++step) {
        game.Step();
        for (uint8_t kind : {SEnemyArcherFairy::kKind, SEnemyLightArmor::kKind}) {
            for (const SEnemy* ally : Enemies(kind)) {
                if (!seen.insert(ally->objectId).second) continue;
                ++arrivals[step];
                EXPECT_FALSE(ally->homeSide);
                EXPECT_TRUE(ally->huntsHeroines);
                EXPECT_FALSE(ally->dropsItems);
                EXPECT_LT(std::hypot(ally->x - kGoalX, ally->z - kGoalZ), 64.0f) << "started at the goal";
            }
        }
        if (step == 1) {
            ASSERT_FALSE(Enemies(SEnemyArcherFairy::kKind).empty());
            const ReferencePtr<SEnemy> fresh = game.Server().GetGenerator()->serverEnemies.Create(SEnemyArcherFairy::kKind);
            EXPECT_FLOAT_EQ(Enemies(SEnemyArcherFairy::kKind).front()->maxHp, fresh->maxHp * 0.6f);
        }
    }
    EXPECT_EQ(arrivals, (std::map<int32_t, int32_t>{{1, 4}, {1801, 4}}));
    EXPECT_FLOAT_EQ(fenlo.baseSpeed, 0.0f);
    EXPECT_EQ(fenlo.damageCap, 250);
}

// Outside mode 1 (in no mode, or in mode 2) she neither slows, nor caps her damage, nor calls
// anyone, nor retreats.
TEST_F(WorldBossTest, FenloOutsideTheModeKeepsToTheBase)
{
    LoadParameters({{u"EnemyFenlo_Speed", 1.0f}});
    for (const int32_t record : {kPlainRecord, kModeTwoRecord}) {
        SCOPED_TRACE(record);
        SEnemy& fenlo = Standing(SEnemyFenlo::kKind, record);
        fenlo.hp = 0.1f * fenlo.maxHp;
        game.Step(3);
        EXPECT_TRUE(Enemies(SEnemyArcherFairy::kKind).empty());
        EXPECT_EQ(fenlo.damageCap, 0x3FFFFFFF);
        EXPECT_FLOAT_EQ(fenlo.baseSpeed, 1.0f);
        EXPECT_FLOAT_EQ(fenlo.hp, 0.1f * fenlo.maxHp);
        game.Server().RemoveObject(&fenlo, 0);
    }
}

// In the mode, low on HP while an entrance is open, she heals fully, starts again from her spawn
// point and pays money + 600, every time; once every entrance is closed she no longer retreats.
TEST_F(WorldBossTest, FenloRetreatsWhileAnEntranceIsOpen)
{
    SEnemy& fenlo = Standing(SEnemyFenlo::kKind, kModeRecord);
    fenlo.invincible = true;
    const float spawnX = fenlo.x;
    for (int32_t retreat = 0; retreat < 2; ++retreat) {
        Placing::At(fenlo, spawnX + 96.0f, 0.0f, fenlo.z);
        fenlo.hp = 0.29f * fenlo.maxHp;
        const int32_t before = Money();
        game.Step();
        EXPECT_EQ(fenlo.hp, fenlo.maxHp);
        EXPECT_EQ(Money() - before, 700);
        EXPECT_LT(std::abs(fenlo.x - spawnX), 16.0f);
    }
    std::fill(game.Server().entranceOpen.begin(), game.Server().entranceOpen.end(), false);
    fenlo.hp = 0.1f * fenlo.maxHp;
    game.Step(3);
    EXPECT_FLOAT_EQ(fenlo.hp, 0.1f * fenlo.maxHp);
}

// With no room at her spawn (a crowd held there), the retreat neither heals her nor pays: she fights
// on where she stands, low on HP, and retreats the first tick the crowd has gone.
TEST_F(WorldBossTest, FenloRetreatsOnlyWhenThereIsRoomAtHerSpawn)
{
    SEnemy& fenlo = Standing(SEnemyFenlo::kKind, kModeRecord);
    fenlo.invincible = true;
    const float spawnX = fenlo.x;
    const float spawnZ = fenlo.z;
    // Every point within a warp's reach (64) of her spawn is taken.
    const std::vector<ReferencePtr<DummyEnemy>> crowd = game.AddCrowd(spawnX, spawnZ, 64.0f);
    Placing::At(fenlo, spawnX + 112.0f, 0.0f, spawnZ);
    fenlo.hp = 0.29f * fenlo.maxHp;
    const int32_t before = Money();
    game.Step(3);
    EXPECT_FLOAT_EQ(fenlo.hp, 0.29f * fenlo.maxHp);
    EXPECT_EQ(Money(), before);
    EXPECT_EQ(fenlo.x, spawnX + 112.0f);
    for (const ReferencePtr<DummyEnemy>& bystander : crowd) game.Server().RemoveObject(bystander.get(), 0);
    game.Step();
    EXPECT_EQ(fenlo.hp, fenlo.maxHp);
    EXPECT_EQ(Money() - before, 700);
    EXPECT_LT(std::hypot(fenlo.x - spawnX, fenlo.z - spawnZ), 16.0f);
}

struct ThresholdCase {
    const char* name;
    uint8_t kind;
    int32_t record;
    int32_t firstThreshold;  // the boss's maximum HP when it has none
    int32_t payments;
    int32_t payment;
    bool warps;
};

const ThresholdCase kThresholdCases[] = {
    // Maximum 2000 in the mode: below 1800, 1600, ..., 200.
    {"TavelInTheMode", SEnemyTavel::kKind, kModeRecord, 1800, 9, 10, true},
    {"TavelOutsideTheMode", SEnemyTavel::kKind, kPlainRecord, 1000, 0, 0, false},
    // Below 800, 600, 400 and 200.
    {"Zelphine", SEnemyZelphine::kKind, kPlainRecord, 800, 4, 20, true},
    // Maximum 2000: below 1800, 1400, 1000, 600 and 200.
    {"ZelphineInTheMode", SEnemyZelphine::kKind, kModeRecord, 1800, 5, 20, true},
    // The steps follow the stage's HP: maximum 500, below 400, 300, 200 and 100; maximum 2000,
    // below 1600, 1200, 800 and 400.
    {"ZelphineAtHalfTheHp", SEnemyZelphine::kKind, kHalfHpRecord, 400, 4, 20, true},
    {"ZelphineWithTwiceTheHp", SEnemyZelphine::kKind, kDoubleHpRecord, 1600, 4, 20, true},
    // Below 95, 90, ..., 5 percent of 1000, 500 or 2000; it is knocked back, not sent home.
    {"Brontaric", SEnemyBrontaric::kKind, kPlainRecord, 950, 19, 5, false},
    {"BrontaricAtHalfTheHp", SEnemyBrontaric::kKind, kHalfHpRecord, 475, 19, 5, false},
    {"BrontaricWithTwiceTheHp", SEnemyBrontaric::kKind, kDoubleHpRecord, 1900, 19, 5, false},
};

struct ThresholdTest : WorldBossTest, ::testing::WithParamInterface<ThresholdCase> {};

// Nothing is paid at full HP nor at the first threshold. Then one hit down to almost nothing: the
// boss steps through its thresholds one a tick, paying its share each time (the twins back at
// their spawn point).
TEST_P(ThresholdTest, EachThresholdPaysOnceATick)
{
    const ThresholdCase& boss = GetParam();
    SEnemy& enemy = Standing(boss.kind, boss.record);
    const int32_t start = Money();
    game.Step(5);
    enemy.hp = static_cast<float>(boss.firstThreshold);
    game.Step(2);
    EXPECT_EQ(Money(), start) << "paid before its HP fell below the first threshold";
    const float spawnX = enemy.x;
    Placing::At(enemy, spawnX + 96.0f, 0.0f, enemy.z);
    enemy.hp = 1.0f;
    std::vector<int32_t> payments;
    std::vector<int32_t> paidSteps;
    for (int32_t step = 0; step < 24; ++step) {
        const int32_t before = Money();
        game.Step();
        if (Money() != before) {
            payments.push_back(Money() - before);
            paidSteps.push_back(step);
        }
    }
    EXPECT_EQ(payments, std::vector<int32_t>(static_cast<size_t>(boss.payments), boss.payment));
    for (size_t i = 0; i < paidSteps.size(); ++i) EXPECT_EQ(paidSteps[i], static_cast<int32_t>(i));
    EXPECT_EQ(std::abs(enemy.x - spawnX) < 16.0f, boss.warps);
}

INSTANTIATE_TEST_SUITE_P(Cases, ThresholdTest, ::testing::ValuesIn(kThresholdCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Pemmel's skill lists six dolls more while fewer than twelve are listed; dolls that left the
// field leave the list on her next tick; an attack without a path calls none; her death takes the
// listed dolls with her.
TEST_F(WorldBossTest, PemmelKeepsHerDollListAndTakesItWithHer)
{
    auto& pemmel = static_cast<SEnemyPemmel&>(Standing(SEnemyPemmel::kKind));
    pemmel.UseSkill(SEnemy::kSkillWithoutPath);
    EXPECT_TRUE(pemmel.dolls.empty());
    pemmel.UseSkill(ServerBoss::kSkill);
    pemmel.UseSkill(ServerBoss::kSkill);
    ASSERT_EQ(pemmel.dolls.size(), 12u);
    for (const auto& doll : pemmel.dolls) {
        EXPECT_TRUE(doll->homeSide);
        EXPECT_EQ(doll->searchRadius, 256.0f);
    }
    pemmel.UseSkill(ServerBoss::kSkill);
    EXPECT_EQ(pemmel.dolls.size(), 12u) << "twelve listed: no summoning";

    ReferencePtr<SEnemyCorvaleDoll> lost = pemmel.dolls.front();
    Kill(*lost);
    game.Step(2);
    EXPECT_EQ(pemmel.dolls.size(), 11u);
    EXPECT_TRUE(std::none_of(pemmel.dolls.begin(), pemmel.dolls.end(),
                             [&](const auto& doll) { return doll.get() == lost.get(); }));
    pemmel.UseSkill(ServerBoss::kSkill);
    EXPECT_EQ(pemmel.dolls.size(), 17u) << "eleven listed: six more, even where no place was free";

    const std::vector<ReferencePtr<SEnemyCorvaleDoll>> listed = pemmel.dolls;
    Kill(pemmel);
    game.Step(2);
    for (const auto& doll : listed) EXPECT_EQ(doll->GetBody(), nullptr);
    EXPECT_TRUE(Enemies(SEnemyCorvaleDoll::kKind).empty());
}

// An allied Pemmel has a quarter of her HP, is a fifth faster, summons only at a target, and her
// dolls are allies with a fifth of their HP.
TEST_F(WorldBossTest, AlliedPemmelCallsAlliedDolls)
{
    LoadParameters({{u"EnemyPemmel_Speed", 1.0f}, {u"EnemyPemmel_Bullet_Sub1_IsRangeInfinity", 1.0f}});
    auto& pemmel = static_cast<SEnemyPemmel&>(Ally(SEnemyPemmel::kKind, 2));
    EXPECT_EQ(pemmel.maxHp, 250.0f);
    EXPECT_FLOAT_EQ(pemmel.baseSpeed, 1.2f);
    EXPECT_FALSE(pemmel.bullets[ServerBoss::kSkill].isRangeInfinity);
    EXPECT_FALSE(pemmel.cutinBoss);
    pemmel.UseSkill(ServerBoss::kSkill);
    ASSERT_EQ(pemmel.dolls.size(), 6u);
    const ReferencePtr<SEnemy> whole = game.Server().GetGenerator()->serverEnemies.Create(SEnemyCorvaleDoll::kKind);
    for (const auto& doll : pemmel.dolls) {
        EXPECT_FALSE(doll->homeSide);
        EXPECT_FLOAT_EQ(doll->maxHp, whole->maxHp * 0.2f);
        EXPECT_EQ(doll->hp, doll->maxHp);
    }
}

// Brontaric keeps an allied Fenlo, Quenby and Pemmel beside the first goal from its first tick,
// each at a quarter of its HP with goal index 0, 1 and 2, and the clients know that quarter as its
// whole; a fallen one returns at the next tick whose age is a multiple of 60.
TEST_F(WorldBossTest, BrontaricKeepsItsThreeAllies)
{
    SEnemy& brontaric = Standing(SEnemyBrontaric::kKind);
    brontaric.invincible = true;
    game.Step();
    ASSERT_TRUE(game.Sync());
    struct Expected {
        uint8_t kind;
        int32_t goalIndex;
        float offsetX;
    };
    for (const Expected& expected :
         {Expected{SEnemyFenlo::kKind, 0, 32.0f}, {SEnemyQuenby::kKind, 1, 0.0f}, {SEnemyPemmel::kKind, 2, -32.0f}}) {
        const std::vector<SEnemy*> allies = Enemies(expected.kind);
        ASSERT_EQ(allies.size(), 1u) << int(expected.kind);
        const SEnemy& ally = *allies.front();
        EXPECT_FALSE(ally.homeSide);
        EXPECT_FALSE(ally.cutinBoss);
        EXPECT_EQ(ally.level, 0);
        EXPECT_EQ(ally.routeIndex, expected.goalIndex);
        EXPECT_EQ(ally.maxHp, 250.0f);
        // Beside the goal, or the nearest free point to it where its place lies in the wall.
        EXPECT_LT(std::hypot(ally.x - (kGoalX + expected.offsetX), ally.z - kGoalZ), 32.0f);
        EXPECT_NE(game.Server().GetCellAt(ally.x, ally.z)->type, Common::StageCell::kWall);
        const Charactor* mirror = game.Mirror(0, ally);
        ASSERT_NE(mirror, nullptr);
        EXPECT_EQ(mirror->maxHp, 250.0f) << int(expected.kind);
        EXPECT_EQ(mirror->hp, mirror->maxHp) << int(expected.kind) << " shows whole";
    }
    Kill(*Enemies(SEnemyQuenby::kKind).front());
    ASSERT_TRUE(game.StepUntil([&] { return Enemies(SEnemyQuenby::kKind).empty(); }, 5));
    ASSERT_TRUE(game.StepUntil([&] { return !Enemies(SEnemyQuenby::kKind).empty(); }, 120));
    EXPECT_EQ((brontaric.age - 1) % SEnemyBrontaric::kAllyPeriod, 0);
    EXPECT_EQ(Enemies(SEnemyFenlo::kKind).size(), 1u);

    // On the enemies' side the same kind keeps its whole HP, on the clients too.
    const SEnemy& foe = Standing(SEnemyFenlo::kKind, kPlainRecord, kWorldBossStandX, kWorldBossStandZ - 96.0f);
    const Charactor* mirror = game.Mirror(0, foe);
    ASSERT_NE(mirror, nullptr);
    EXPECT_EQ(mirror->maxHp, 1000.0f);
}

// Each 5 percent of its maximum HP lost pays 5 percent of its money and knocks it back toward
// smaller depth; one step a tick.
TEST_F(WorldBossTest, BrontaricPaysAndIsKnockedBackPerFivePercent)
{
    SEnemy& brontaric = Standing(SEnemyBrontaric::kKind);
    brontaric.hp = 0.93f * brontaric.maxHp;
    const int32_t before = Money();
    const float depth = brontaric.z;
    game.Step(3);
    EXPECT_EQ(Money() - before, 5);
    EXPECT_LT(brontaric.z, depth);
}

// The skill throws five blasts 30 ticks apart from the next tick on, turned -40 to +40 degrees
// from the facing; a blast touches nothing until its delay (Ex1, 10) has passed.
TEST_F(WorldBossTest, BrontaricThrowsADelayedFan)
{
    SEnemy& brontaric = Standing(SEnemyBrontaric::kKind);
    brontaric.invincible = true;
    game.Step(2);  // its allies are in
    std::map<int32_t, int32_t> thrown;  // step -> turn in degrees
    std::set<int32_t> seen;
    brontaric.UseSkill(ServerBoss::kSkill);
    for (int32_t step = 1; step <= 130; ++step) {
        game.Step();
        for (const ServerBullet* bullet : game.ServerBullets()) {
            if (bullet->GetBulletKind() != SEnemyBrontaricBullet::kKind || !seen.insert(bullet->objectId).second) continue;
            thrown[step] = static_cast<int32_t>(std::lround(std::atan2(bullet->directionZ, bullet->directionX) * 180.0f / 3.1415927f));
        }
    }
    EXPECT_EQ(thrown, (std::map<int32_t, int32_t>{{1, -40}, {31, -20}, {61, 0}, {91, 20}, {121, 40}}));

    game.Step(200);  // the fan's blasts are gone
    SPlayer& heroine = HeroineBefore(brontaric, 32.0f);
    const float full = heroine.hp;
    brontaric.UseSkill(0);  // without a target: 32 ahead
    game.Step(11);
    EXPECT_EQ(heroine.hp, full) << "unarmed through age 10";
    game.Step();
    EXPECT_LT(heroine.hp, full);
}

struct BlastCase {
    const char* name;
    uint8_t kind;
    uint8_t damageKind;
    float taken;
};

const BlastCase kBlastCases[] = {
    {"BrontaricDecoyBlast", SEnemyBrontaric::kKind, kDecoyBlastKind, 1.0f},
    {"BrontaricMineBlast", SEnemyBrontaric::kKind, kMineBlastKind, 1.0f},
    {"BrontaricCannonShell", SEnemyBrontaric::kKind, kCannonShellKind, 500.0f},
    {"BrontaricHeroineShot", SEnemyBrontaric::kKind, 1, 500.0f},
    {"CircleDecoyBlast", SEnemyMagicCircle::kKind, kDecoyBlastKind, 1.0f},
    {"CircleCannonShell", SEnemyMagicCircle::kKind, kCannonShellKind, 1.0f},
    {"CircleHeroineShot", SEnemyMagicCircle::kKind, 1, 500.0f},
};

struct BlastTest : WorldBossTest, ::testing::WithParamInterface<BlastCase> {};

TEST_P(BlastTest, TrapUnitExplosionsDealOne)
{
    const BlastCase& blast = GetParam();
    SEnemy* target = game.SpawnEnemy(blast.kind, kWorldBossStandX, kWorldBossStandZ);
    ASSERT_NE(target, nullptr);
    DamageInfo hit;
    hit.attack = 500;
    hit.kind = blast.damageKind;
    target->Damage(true, -1, 0, hit);
    EXPECT_EQ(DamageTaken(*target), blast.taken);
}

INSTANTIATE_TEST_SUITE_P(Cases, BlastTest, ::testing::ValuesIn(kBlastCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A circle sits on the centre of the nearest entrance (the lower index of two as near); its death
// closes that entrance only, and a second circle's death there changes nothing further.
TEST_F(WorldBossTest, MagicCircleClosesItsEntranceWhenItFalls)
{
    auto* between = static_cast<SEnemyMagicCircle*>(game.SpawnEnemy(SEnemyMagicCircle::kKind, 48.0f, 128.0f));
    auto* lower = static_cast<SEnemyMagicCircle*>(game.SpawnEnemy(SEnemyMagicCircle::kKind, 120.0f, 300.0f));
    auto* second = static_cast<SEnemyMagicCircle*>(game.SpawnEnemy(SEnemyMagicCircle::kKind, 120.0f, 340.0f));
    ASSERT_TRUE(between != nullptr && lower != nullptr && second != nullptr);
    EXPECT_EQ(between->claimedEntrance, 0);
    EXPECT_EQ(std::vector<float>({between->x, between->y, between->z}), std::vector<float>({48.0f, 0.0f, 64.0f}));
    EXPECT_EQ(lower->claimedEntrance, 2);
    EXPECT_EQ(std::vector<float>({lower->x, lower->z}), std::vector<float>({48.0f, 320.0f}));
    EXPECT_FALSE(lower->cutinBoss);

    Kill(*lower);
    game.Step(2);
    EXPECT_EQ(game.Server().entranceOpen, (std::vector<bool>{true, true, false}));
    Kill(*second);
    game.Step(2);
    EXPECT_EQ(game.Server().entranceOpen, (std::vector<bool>{true, true, false}));
}

// Tavel's skill stuns the heroine it hits for as long as the box has left to live, on the server
// and on her client; Zelphine's orb sends a heroine back to the first goal and leaves the enemies'
// side alone.
TEST_F(WorldBossTest, TavelStunsAndZelphineSendsBack)
{
    SEnemy& tavel = Standing(SEnemyTavel::kKind);
    HeroineBefore(tavel);
    tavel.UseSkill(ServerBoss::kSkill);
    game.Step();
    const SCharactorAffecter* stun = game.ServerHeroine(0).FindAffecter(SEnemyTavelBulletStanAffecter::kName);
    ASSERT_NE(stun, nullptr);
    EXPECT_EQ(stun->GetRemainingFrames(), 200);  // hit at the box's age 0
    EXPECT_TRUE(game.StepUntil([&] { return game.ClientHeroine(0).FindAffecter("__Stun") != nullptr; }, 30));
    Kill(tavel);
    game.Step(2);

    SEnemy& zelphine = Standing(SEnemyZelphine::kKind, kPlainRecord, kWorldBossStandX, 96.0f);
    SPlayer& heroine = HeroineBefore(zelphine);
    DummyEnemy& enemy = game.AddEnemy(zelphine.x + 8.0f, zelphine.z + 16.0f);
    const float hp = heroine.hp;
    zelphine.UseSkill(ServerBoss::kSkill);
    game.Step();
    EXPECT_EQ(hp - heroine.hp, 12.0f);  // 10 x 1.2 at level 1
    EXPECT_LT(std::hypot(heroine.x - kGoalX, heroine.z - kGoalZ), 64.0f);
    EXPECT_EQ(DamageTaken(enemy), 0.0f);
    EXPECT_EQ(std::vector<float>({enemy.x, enemy.z}), std::vector<float>({zelphine.x + 8.0f, zelphine.z + 16.0f}));
}

// The clients' halves: each shoots its kind's shot, Tavel a volley; Fenlo shows at most a quarter
// of her HP a hit; in the mode the twins show twice their HP.
TEST_F(WorldBossTest, MirrorsShootTheirKindsShots)
{
    struct Shot {
        uint8_t kind;
        uint8_t bullet;
        size_t count;
    };
    float x = 160.0f;
    for (const Shot& shot : {Shot{SEnemyFenlo::kKind, 39, 1}, {SEnemyPemmel::kKind, 17, 1}, {SEnemyZelphine::kKind, 56, 1},
                             {SEnemyTavel::kKind, 1, 3}, {SEnemyBrontaric::kKind, 0, 0}}) {
        SEnemy& boss = Standing(shot.kind, kPlainRecord, x, 96.0f);
        x += 96.0f;
        auto& mirror = EnemyMirror(game, boss);
        mirror.FireBullet(0);
        game.Step(25);
        std::vector<ClientBullet*> shots = ClientShots(game);
        ASSERT_EQ(shots.size(), shot.count) << int(shot.kind);
        for (const ClientBullet* bullet : shots) {
            EXPECT_EQ(bullet->GetBulletKind(), shot.bullet);
            EXPECT_FLOAT_EQ(bullet->knockBackX, 2.0f);
        }
        game.Step(40);
        if (shot.kind == SEnemyFenlo::kKind) {
            EXPECT_EQ(mirror.damageCap, 250);
        }
    }
    x = 160.0f;
    for (uint8_t twin : {SEnemyTavel::kKind, SEnemyZelphine::kKind}) {
        SEnemy& boss = Standing(twin, kModeRecord, x, 288.0f);
        x += 96.0f;
        EXPECT_EQ(boss.maxHp, 2000.0f);
        EXPECT_EQ(EnemyMirror(game, boss).maxHp, 2000.0f);
    }
}

struct SmallStage {
    const char* name;
    std::vector<Common::StageRect> entrances;
    std::vector<Common::StagePoint> goals;
};

struct SmallStageTest : ::testing::TestWithParam<SmallStage> {};

// On a stage without goals or entrances, or with one entrance, the bosses that need the first
// goal or the entrance of their goal index skip what is missing: no allies without a goal, allies
// that name no entrance stand still, the orb sends no one, a circle closes no flag.
TEST_P(SmallStageTest, BossesSkipWhatTheStageLacks)
{
    const SmallStage& shape = GetParam();
    KindHarness::Setup setup = WorldBossSetup();
    setup.entrances = shape.entrances;
    setup.goals = shape.goals;
    KindHarness game(setup);
    std::map<uint8_t, ReferencePtr<SEnemy>> bosses;
    for (const auto& [kind, z] : {std::pair<uint8_t, float>{SEnemyFenlo::kKind, 96.0f}, {SEnemyBrontaric::kKind, 160.0f},
                                  {SEnemyZelphine::kKind, 224.0f}, {SEnemyMagicCircle::kKind, 288.0f}}) {
        SEnemy* boss = game.SpawnEnemyNear(kind, kWorldBossStandX, z, kModeRecord);
        ASSERT_NE(boss, nullptr);
        boss->invincible = true;
        boss->facingX = 1.0f;
        boss->facingZ = 0.0f;
        bosses[kind] = ReferencePtr<SEnemy>::Share(boss);
    }
    game.Server().bossCutin = false;
    game.Step(130);
    // The server's world ran: one held by a cut-in would show no allies and no pull as well.
    for (const auto& [kind, boss] : bosses) ASSERT_GE(boss->age, 130) << "kind " << int{kind} << " stood still";
    SEnemy& zelphine = *bosses.at(SEnemyZelphine::kKind);
    game.PlaceHeroine(0, zelphine.x + 16.0f, zelphine.z, -1.0f, 0.0f);
    const float x = game.ServerHeroine(0).x;
    zelphine.UseSkill(ServerBoss::kSkill);
    game.Step();
    EXPECT_EQ(game.ServerHeroine(0).x == x, shape.goals.empty());
    WorldBossTest::Kill(*bosses.at(SEnemyMagicCircle::kKind));
    game.Step(2);
    size_t allies = 0;
    for (const auto& object : game.Server().GetField(0)->Group(kObjectEnemy)) {
        if (object && !static_cast<const SEnemy&>(*object).homeSide) ++allies;
    }
    EXPECT_EQ(allies == 0, shape.goals.empty());
    EXPECT_EQ(game.Server().entranceOpen.size(), shape.entrances.size());
}

INSTANTIATE_TEST_SUITE_P(Cases, SmallStageTest,
                         ::testing::Values(SmallStage{"NoGoalsNorEntrances", {}, {}},
                                           SmallStage{"OneEntrance", {{32.0f, 160.0f, 32.0f, 64.0f}}, {{kGoalX, kGoalZ}}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace KwM::Game
