#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "OneHeroineTest.h"
#include "model/client/World.h"
#include "model/player/ClientPlayerKestrin.h"
#include "model/player/ServerPlayerKestrin.h"
#include "model/testing/Placing.h"

namespace KwM::Game {
namespace {

using namespace Testing;
using KwM::Player::ClientPlayerKestrin;
using KwM::Player::ServerKestrinSlash;
using KwM::Player::ServerKestrinSub1;
using KwM::Player::ServerKestrinSub2;
using KwM::Player::ServerPlayerKestrin;
using KwM::Player::ServerPlayerKestrinCopy;

using Point = std::pair<float, float>;

std::vector<std::pair<std::u16string, float>> KestrinValues()
{
    return {
        {u"PlayerKestrin_HP_Repair", 0.0f}, {u"PlayerKestrin_MP_Repair", 0.0f},
        {u"PlayerKestrin_Bullet_Sub1_Attack", 20.0f}, {u"PlayerKestrin_Bullet_Sub1_Height", 100.0f},
        {u"PlayerKestrin_Bullet_Sub1_Width", 32.0f}, {u"PlayerKestrin_Bullet_Sub1_DistanceForward", 0.0f},
        {u"PlayerKestrin_Bullet_Sub1_MP", 0.0f}, {u"PlayerKestrin_Bullet_Sub1_CoolTime", 0.0f},
        {u"PlayerKestrin_Bullet_Sub2_MP", 0.0f}, {u"PlayerKestrin_Bullet_Sub2_ExistingTime", 60.0f},
        {u"PlayerKestrin_Bullet_Sub2_DistanceForward", 0.0f}, {u"PlayerKestrin_Bullet_Sub2Slash_Attack", 30.0f},
        {u"PlayerKestrin_Bullet_Sub2Slash_ExistingTime", 5.0f}, {u"PlayerKestrin_Bullet_Sub2Slash_DistanceForward", 32.0f},
        {u"PlayerKestrin_Bullet_Spell_ExistingTime", 120.0f}, {u"PlayerKestrin_Bullet_Spell_CoolTime", 0.0f},
    };
}

std::vector<std::pair<std::u16string, float>> With(std::vector<std::pair<std::u16string, float>> values, std::u16string key, float value)
{
    values.emplace_back(std::move(key), value);
    return values;
}

struct KestrinTest : OneHeroineTest {
    explicit KestrinTest(std::vector<std::pair<std::u16string, float>> values = KestrinValues())
        : OneHeroineTest(OneHeroine(ClientPlayerKestrin::kKind, std::move(values)))
    {}

    ClientPlayerKestrin& Client() const { return static_cast<ClientPlayerKestrin&>(game.ClientHeroine(0)); }
    Point ClientPlace() const { return {Client().x, Client().z}; }
    Point ServerPlace() const { return {game.ServerHeroine(0).x, game.ServerHeroine(0).z}; }
    std::vector<ServerPlayerKestrinCopy*> Copies() const
    {
        std::vector<ServerPlayerKestrinCopy*> copies;
        for (const ReferencePtr<SObject>& object : game.Server().GetField(0)->Group(kObjectHeroine)) {
            if (auto* copy = dynamic_cast<ServerPlayerKestrinCopy*>(object.get())) copies.push_back(copy);
        }
        return copies;
    }
    // Casts the Spell and steps until its copy is mirrored and her rigor is over.
    void CastCopy()
    {
        game.SetSpellGauge(200.0f);
        ASSERT_TRUE(game.Sync());
        game.Step(5);  // the gauge reaches her client
        ASSERT_TRUE(game.Fire(0, 3));
        ASSERT_TRUE(game.StepUntil([&] { return Client().Copy() != nullptr && !Client().IsInRigor(); }, 30));
    }
};

// The dash carries her to the farthest free step of 8 within Sub1's Height (12 steps of 100),
// past an enemy in the way, which it cuts by Sub1's Attack grown by the level; toward the wall it
// stops at the last free step, and over a pit at the last step she can stand on. Her own client
// moves her and the server follows.
TEST(KestrinDashTest, DashLandsOnTheFarthestFreeStep)
{
    struct Case {
        const char* name;
        float startX;
        bool enemyInTheWay;
        int32_t level;
        float landingX;
        float cut;
        int32_t pitTile = -1;  // a tile of her row made a pit in every world
    };
    const Case cases[] = {
        {"open ground", 160.0f, false, 0, 256.0f, 0.0f},
        {"past an enemy", 160.0f, true, 0, 256.0f, 20.0f},
        {"past an enemy at level 2", 160.0f, true, 2, 256.0f, 28.0f},
        {"toward the wall", 560.0f, false, 0, 600.0f, 0.0f},
        {"over a pit", 160.0f, false, 0, 248.0f, 0.0f, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KindHarness game(OneHeroine(ClientPlayerKestrin::kKind, KestrinValues()));
        if (c.pitTile >= 0) {
            for (Common::Stage* stage : {game.Server().GetStage(), game.Client(0).GetStage()}) {
                const auto row = static_cast<int32_t>(kHeroineZ / 32.0f);
                stage->cells[static_cast<size_t>(row * stage->gridWidth + c.pitTile)].type = Common::StageCell::kPit;
            }
        }
        game.PlaceHeroine(0, c.startX, kHeroineZ, 1.0f, 0.0f);
        DummyEnemy* enemy = c.enemyInTheWay ? &game.AddEnemy(c.startX + 40.0f, kHeroineZ) : nullptr;
        game.SetAttackLevel(0, 1, c.level);
        ASSERT_TRUE(game.Sync());
        ASSERT_TRUE(game.Fire(0, 1));
        game.Step(20);
        const Player& kestrin = game.ClientHeroine(0);
        EXPECT_EQ(Point(kestrin.x, kestrin.z), Point(c.landingX, kHeroineZ));
        EXPECT_EQ(Point(game.ServerHeroine(0).x, game.ServerHeroine(0).z), Point(c.landingX, kHeroineZ));
        if (enemy != nullptr) {
            EXPECT_EQ(DamageTaken(*enemy), c.cut);
        }
    }
}

// The normal slash stands in front of her and cuts every enemy in it once, and lunges her forward.
TEST_F(KestrinTest, SlashCutsEveryEnemyInFrontAndLungesHerForward)
{
    std::vector<DummyEnemy*> enemies;
    for (const float dz : {-16.0f, 0.0f, 16.0f}) enemies.push_back(&game.AddEnemy(kHeroineX + 60.0f, kHeroineZ + dz));
    ASSERT_NO_FATAL_FAILURE(FireWhenSynced(0));
    game.Step(30);
    for (const DummyEnemy* enemy : enemies) EXPECT_EQ(DamageTaken(*enemy), 10.0f);
    EXPECT_GT(Client().x, kHeroineX + 5.0f);
    EXPECT_EQ(Client().z, kHeroineZ);
}

// The slash keeps, for the traps it hits, a push of twice her lunge (Ex1 x 2) along her facing.
TEST(KestrinSlashTest, SlashKeepsTwiceHerLungeAsItsTrapPush)
{
    KindHarness game(OneHeroine(ClientPlayerKestrin::kKind, With(KestrinValues(), u"PlayerKestrin_Bullet_Ex1", 2.5f)));
    game.PlaceHeroine(0, kHeroineX, kHeroineZ, 0.6f, 0.8f);
    ASSERT_TRUE(game.Sync());
    ASSERT_TRUE(game.Fire(0, 0));
    const ClientBullet* slash = nullptr;
    ASSERT_TRUE(game.StepUntil([&] {
        for (const ClientBaseBullet* bullet : game.ClientBullets(0)) {
            if (bullet->GetBulletKind() == KwM::Player::ClientKestrinBullet::kKind) slash = static_cast<const ClientBullet*>(bullet);
        }
        return slash != nullptr;
    }, 30));
    EXPECT_FLOAT_EQ(slash->trapPushX, 3.0f);
    EXPECT_FLOAT_EQ(slash->trapPushZ, 4.0f);
    EXPECT_EQ(slash->knockBackX, 0.0f);
    EXPECT_EQ(slash->knockBackZ, 0.0f);
}

// An enemy's bullet of the dash's kind belongs to no player: it carries nobody and cuts nothing.
TEST_F(KestrinTest, DashNoPlayerOwnsOnlyShowsItself)
{
    const auto dash = MakeReference<KwM::Player::ClientKestrinSub1ForInstance>();
    dash->ownerPlayerNumber = -1;
    Placing::At(*dash, kHeroineX, 0.0f, kHeroineZ);
    game.Client(0).AddObject(dash.get(), 0);
    game.Step(30);
    EXPECT_FALSE(dash->dashed);
    EXPECT_EQ(ClientPlace(), Point(kHeroineX, kHeroineZ));
}

// An enemy close by halves the damage she takes, in both worlds; one farther off does not.
TEST(KestrinGuardTest, EnemyWithin32HalvesHerDamage)
{
    for (const auto& [distance, factor] : {std::pair{20.0f, 0.5f}, std::pair{80.0f, 1.0f}}) {
        SCOPED_TRACE(distance);
        KindHarness game(OneHeroine(ClientPlayerKestrin::kKind, KestrinValues()));
        game.PlaceHeroine(0, kHeroineX, kHeroineZ, 1.0f, 0.0f);
        game.AddEnemy(kHeroineX + distance, kHeroineZ);
        ASSERT_TRUE(game.Sync());
        game.Step();
        EXPECT_EQ(game.ClientHeroine(0).damageTakenFactor, factor);
        SPlayer& kestrin = game.ServerHeroine(0);
        DamageInfo hit;
        hit.attack = 10;
        hit.kind = 102;
        kestrin.Damage(true, -1, 0, hit);
        EXPECT_EQ(DamageTaken(kestrin), 10.0f * factor);
    }
}

// Sub2 slashes two ticks before it ends, ahead of where it stands, by the slash's Attack grown by
// the level; a Sub2 that lasts 2 ticks or less never slashes.
TEST(KestrinSub2Test, SlashComesTwoTicksBeforeTheEnd)
{
    for (const auto& [lifetime, slashes] : {std::pair{60.0f, true}, std::pair{2.0f, false}}) {
        SCOPED_TRACE(lifetime);
        KindHarness game(OneHeroine(ClientPlayerKestrin::kKind,
                                    With(KestrinValues(), u"PlayerKestrin_Bullet_Sub2_ExistingTime", lifetime)));
        game.PlaceHeroine(0, kHeroineX, kHeroineZ, 1.0f, 0.0f);
        DummyEnemy& enemy = game.AddEnemy(kHeroineX + 32.0f, kHeroineZ);
        game.SetAttackLevel(0, 2, 1);
        ASSERT_TRUE(game.Sync());
        ASSERT_TRUE(game.Fire(0, 2));
        int32_t sub2Age = -1;
        ::testing::internal::CaptureStdout();
        const bool slashed = game.StepUntil([&] {
            for (const ServerBullet* bullet : game.ServerBullets()) {
                if (dynamic_cast<const ServerKestrinSub2*>(bullet) != nullptr) sub2Age = bullet->age;
                if (dynamic_cast<const ServerKestrinSlash*>(bullet) != nullptr) return true;
            }
            return false;
        }, 90);
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), "") << "its trace is a developer's, off in a game";
        EXPECT_EQ(slashed, slashes);
        if (!slashes) continue;
        EXPECT_EQ(sub2Age, 58);
        game.Step(3);
        EXPECT_EQ(DamageTaken(enemy), 36.0f);
    }
}

// The Spell's copy stands 32 to her left as one of her player's extra heroines and follows her
// input: it walks with her and dashes with her.
TEST_F(KestrinTest, CopyFollowsHerInput)
{
    ASSERT_NO_FATAL_FAILURE(CastCopy());
    ASSERT_EQ(Copies().size(), 1u);
    const ServerPlayerKestrinCopy& copy = *Copies()[0];
    EXPECT_EQ(Point(copy.x, copy.z), Point(kHeroineX, kHeroineZ + 32.0f));
    EXPECT_NE(dynamic_cast<ServerPlayerKestrin*>(&game.ServerHeroine(0)), nullptr);
    EXPECT_EQ(&game.ClientHeroine(0), static_cast<Player*>(&Client()));

    const Player& mirror = *Client().Copy();
    const Point kestrinFrom = ClientPlace();
    const Point copyFrom{mirror.x, mirror.z};
    for (int32_t step = 0; step < 10; ++step) {
        Client().MoveByInput(1.0f, 0.0f);
        game.Step();
    }
    EXPECT_NE(ClientPlace(), kestrinFrom);
    EXPECT_NEAR(mirror.x - copyFrom.first, Client().x - kestrinFrom.first, 1e-3f);
    EXPECT_NEAR(mirror.z - copyFrom.second, Client().z - kestrinFrom.second, 1e-3f);

    ASSERT_TRUE(game.Fire(0, 1));
    std::vector<uint8_t> dashes;
    ASSERT_TRUE(game.StepUntil([&] {
        dashes.clear();
        for (const ServerBullet* bullet : game.ServerBullets()) {
            if (dynamic_cast<const ServerKestrinSub1*>(bullet) != nullptr) dashes.push_back(bullet->GetBulletKind());
        }
        return dashes.size() == 2;
    }, 20));
    std::sort(dashes.begin(), dashes.end());
    EXPECT_EQ(dashes, (std::vector<uint8_t>{ServerKestrinSub1::kKind, ServerKestrinSub1::kCopyKind}));
}

// Two Spells make two copies; her death takes the newest with her in both worlds, and the older
// one, which does not stand in for her, leaves when its own Spell ends.
TEST_F(KestrinTest, NewestCopyDiesWithHer)
{
    ASSERT_NO_FATAL_FAILURE(CastCopy());
    game.Step(20);
    ASSERT_NO_FATAL_FAILURE(CastCopy());
    ASSERT_TRUE(game.StepUntil([&] { return Copies().size() == 2; }, 20));
    const auto older = ReferencePtr<SCharactor>::Share(Copies()[0]->objectId < Copies()[1]->objectId ? Copies()[0] : Copies()[1]);
    ASSERT_TRUE(game.Sync());

    game.ServerHeroine(0).hp = 0.0f;
    game.Step(5);
    ASSERT_EQ(Copies().size(), 1u);
    EXPECT_EQ(Copies()[0], older.get());
    // The copy left standing is not her player's heroine: the player is respawned as usual.
    EXPECT_EQ(game.Server().FindObjectByOwner(0, 0), nullptr);
    const auto mirrored = [&] {
        int32_t count = 0;
        for (const ReferencePtr<Object>& object : game.Client(0).GetField(0)->Group(kObjectHeroine)) {
            const auto* heroine = static_cast<const Player*>(object.get());
            count += heroine != nullptr && heroine->GetPlayerKind() == ServerPlayerKestrinCopy::kKind;
        }
        return count;
    };
    EXPECT_TRUE(game.StepUntil([&] { return mirrored() == 1; }, 60)) << mirrored();
    EXPECT_TRUE(game.StepUntil([&] { return Copies().empty(); }, 130));
}

// With no room for the copy within 64 of its spot the Spell makes nothing and costs no gauge.
TEST_F(KestrinTest, SpellWithoutRoomForTheCopyCostsNothing)
{
    // A crowd on every free point around the spot to her left.
    const float spotX = kHeroineX;
    const float spotZ = kHeroineZ + 32.0f;
    for (float dx = -84.0f; dx <= 84.0f; dx += 12.0f) {
        for (float dz = -84.0f; dz <= 84.0f; dz += 12.0f) {
            const float x = spotX + dx;
            const float z = spotZ + dz;
            if (std::hypot(x - kHeroineX, z - kHeroineZ) < 14.0f || x < 40.0f || z < 40.0f || z > 344.0f) continue;
            game.AddEnemy(x, z);
        }
    }
    game.SetSpellGauge(100.0f);
    ASSERT_TRUE(game.Sync(600));
    game.Step(5);
    ASSERT_TRUE(game.Fire(0, 3));
    game.Step(10);
    EXPECT_TRUE(Copies().empty());
    EXPECT_EQ(game.Server().spellGauge, 100.0f);
}

// Her Spell stands 120 ahead of her, 72 past the field's west edge when she casts it from the
// first walkable tile facing the edge; it still keeps its copy on the field to its end.
struct KestrinEdgeTest : KestrinTest {
    KestrinEdgeTest() : KestrinTest(With(KestrinValues(), u"PlayerKestrin_Bullet_Spell_DistanceForward", 120.0f)) {}
};

TEST_F(KestrinEdgeTest, SpellCastTowardTheEdgeKeepsItsCopy)
{
    game.PlaceHeroine(0, 48.0f, kHeroineZ, -1.0f, 0.0f);
    ASSERT_NO_FATAL_FAILURE(CastCopy());
    game.Step(60);
    EXPECT_EQ(Copies().size(), 1u);
    EXPECT_TRUE(game.StepUntil([&] { return Copies().empty(); }, 130));
}

}  // namespace
}  // namespace KwM::Game
