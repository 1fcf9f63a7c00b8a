// The client shots of the armoured troops, the zombie fairy and the doll: one table over what an
// attack command makes on a client.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TroopHarness.h"
#include "model/client/ClientBullet.h"
#include "model/enemy/ClientEnemy.h"
#include "model/enemy/SEnemyZombieFairy.h"
#include "model/factory/Generator.h"
#include "model/testing/StandInKinds.h"
#include "model/trap/SSummonerTraps.h"
#include "model/trap/SummonerTraps.h"

namespace KwM::Game {
namespace {

using namespace Testing;

// The kinds' own classes replace the stand-in kinds: both halves of the factory's kinds,
// only the client half of the units that their makers build (the server table has no row for
// them), and both halves of the summoner traps.
TEST(TroopKindsTest, OwnClassesServeTheKinds)
{
    Generator generator;
    RegisterStandInKinds(generator);
    for (const uint8_t kind : {6, 7, 8, 15, 16, 17, 18, 19, 20, 46, 47}) {
        const ReferencePtr<Enemy> client = generator.clientEnemies.Create(kind);
        ASSERT_NE(dynamic_cast<KwM::Enemy::ClientEnemy*>(client.get()), nullptr) << int(kind);
        EXPECT_EQ(client->GetEnemyKind(), kind);
        const ReferencePtr<SEnemy> server = generator.serverEnemies.Create(kind);
        // Kind 47, the doll, is summoned too but does have a server row, so it is not in this set.
        // The comparison below works both ways: a row gained by 17 to 20 or 46 fails, and so does
        // one lost by another kind.
        const bool madeByItsMaker = (kind >= 17 && kind <= 20) || kind == 46;
        EXPECT_EQ(!server, madeByItsMaker) << int(kind);
        if (server) {
            EXPECT_NE(dynamic_cast<KwM::Enemy::ServerEnemy*>(server.get()), nullptr) << int(kind);
            EXPECT_EQ(server->GetEnemyKind(), kind);
        }
    }
    // Traps are numbered apart from enemies: 7 and 8 here are not the enemy kinds 7 and 8 of the
    // loop above.
    for (const uint8_t kind : {7, 8, 9, 10}) {
        const ReferencePtr<Trap> client = generator.clientTraps.Create(kind);
        const ReferencePtr<STrap> server = generator.serverTraps.Create(kind);
        ASSERT_NE(dynamic_cast<KwM::Trap::SummonerTrap*>(client.get()), nullptr) << int(kind);
        ASSERT_NE(dynamic_cast<KwM::Trap::SSummonerTrap*>(server.get()), nullptr) << int(kind);
        EXPECT_EQ(client->GetTrapKind(), kind);
        EXPECT_EQ(server->GetTrapKind(), kind);
        EXPECT_TRUE(client->summoner && server->summoner);
    }
}

// One attack command and the shot expected of it. When bullet is 0 the test returns early and
// reads none of the columns after it.
struct TroopShotCase {
    const char* name;
    uint8_t kind;
    int32_t type;
    bool turned;    // the mirror on the players' side
    uint8_t bullet;  // 0: no shot
    float radius;
    bool vanishes;
    float attack;
    // Distance from the mirror along its facing: with facing (1, 0), 10 means x + 10.
    float ahead;
    uint8_t side;  // the side the shot hits
};

constexpr uint8_t kHeroines = ClientBullet::kHitsFriendly;
constexpr uint8_t kEnemies = ClientBullet::kHitsHostile;

// TroopValues pins each firing kind's Attack to 12.9 and Radius to 20, so the rows show who uses
// them: 12 is the whole part, which only the doll's 12.9 escapes, and a radius of 8 means the
// table's 20 was not taken.
const TroopShotCase kTroopShotCases[] = {
    {"LightArmor", 6, 0, false, 109, 20.0f, false, 12.0f, 10.0f, kHeroines},
    {"LightArmorOnTraps", 6, 4, false, 109, 20.0f, false, 12.0f, 10.0f, kHeroines},
    {"LightArmorHasNoSkill", 6, 1, false, 0, 0.0f, false, 0.0f, 0.0f, kHeroines},
    {"HeavyArmor", 7, 0, false, 110, 8.0f, true, 12.0f, 0.0f, kHeroines},
    {"HeavyArmorTurned", 7, 0, true, 110, 8.0f, true, 12.0f, 0.0f, kEnemies},
    {"MetalArmor", 8, 4, false, 1, 8.0f, true, 12.0f, 0.0f, kHeroines},
    {"MetalArmorTurnedStillHitsHeroines", 8, 0, true, 1, 8.0f, true, 12.0f, 0.0f, kHeroines},
    {"ZombieFairy", 46, 0, true, 102, 8.0f, true, 12.0f, 0.0f, kEnemies},
    {"CorvaleDoll", 47, 0, false, 17, 8.0f, true, 12.9f, 0.0f, kHeroines},
    {"TrapStunnerFiresNothing", 15, 0, false, 0, 0.0f, false, 0.0f, 0.0f, kHeroines},
    {"PlayerStunnerFiresNothing", 16, 1, false, 0, 0.0f, false, 0.0f, 0.0f, kHeroines},
};

struct TroopShotTest : ::testing::TestWithParam<TroopShotCase> {};

TEST_P(TroopShotTest, AttackMakesTheKindsShot)
{
    const TroopShotCase& shot = GetParam();
    KindHarness game{TroopSetup()};
    const float x = TroopTile(9);
    const float z = TroopTile(5);
    // The zombie fairy's maker builds it; the rest come from the factory.
    SEnemy* enemy = shot.kind == KwM::Enemy::SEnemyZombieFairy::kKind
                        ? Field(game, MakeReference<KwM::Enemy::SEnemyZombieFairy>(), x, z)
                        : game.SpawnEnemy(shot.kind, x, z);
    ASSERT_NE(enemy, nullptr);
    Hold(*enemy);
    // Facing straight along x puts the whole of ahead into x; it is set before the Sync that
    // brings the enemy to the client.
    enemy->facingX = 1.0f;
    enemy->facingZ = 0.0f;
    ASSERT_TRUE(game.Sync());
    auto* mirror = dynamic_cast<Enemy*>(game.Mirror(0, *enemy));
    ASSERT_NE(mirror, nullptr);
    EXPECT_EQ(mirror->GetEnemyKind(), shot.kind);
    // Only the mirror changes sides, after the Sync and with no step before FireBullet, so the
    // shot's side comes from the client's own flag.
    mirror->hostile = !shot.turned;
    // Only the difference counts, so bullets already on the client do not disturb the check.
    const size_t before = game.ClientBullets(0).size();
    mirror->FireBullet(shot.type);
    std::vector<ClientBaseBullet*> shots = game.ClientBullets(0);
    if (shot.bullet == 0) {
        EXPECT_EQ(shots.size(), before);
        return;
    }
    ASSERT_EQ(shots.size(), before + 1);
    // The cast is unchecked; the size check above guarantees that back() exists, and the newest
    // shot is taken to be the last in the list.
    const auto& bullet = static_cast<const ClientBullet&>(*shots.back());
    EXPECT_EQ(bullet.GetBulletKind(), shot.bullet);
    EXPECT_EQ(bullet.circleRadius, shot.radius);
    EXPECT_EQ(bullet.finishAtMaximum, shot.vanishes);
    EXPECT_FLOAT_EQ(bullet.attack, shot.attack);
    // Type 4 is the attack on traps, the one type here whose shot may hit them as well.
    EXPECT_EQ(bullet.alsoHitsTraps, shot.type == 4);
    EXPECT_EQ(bullet.targetSide, shot.side);
    EXPECT_NEAR(bullet.x, mirror->x + shot.ahead * mirror->facingX, 0.01f);
    EXPECT_NEAR(bullet.y, mirror->y + 24.0f, 0.01f);
}

// The name column becomes part of the test's name, so it must be unique and hold only letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, TroopShotTest, ::testing::ValuesIn(kTroopShotCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace KwM::Game
