#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "SkillTotals.h"
#include "data/SaveData.h"
#include "model/client/World.h"
#include "model/command/ClientCommands.h"
#include "model/player/PlayerTressily.h"
#include "model/player/SPlayerTressily.h"
#include "model/testing/Placing.h"

namespace KwM::Game {
namespace {

using namespace Testing;
using KwM::Player::PlayerTressily;
using KwM::Player::PlayerTressilyAffecter;
using KwM::Player::PlayerTressilyBullet;
using KwM::Player::PlayerTressilyChild;
using KwM::Player::SPlayerTressily;
using KwM::Player::SPlayerTressilyBulletSpell;
using KwM::Player::SPlayerTressilyChild;

constexpr int32_t kSlots = KwM::Player::kTrioSlots;
constexpr uint8_t kEnemyShot = 102;
constexpr int32_t kPitAchievement = 15;

std::vector<std::pair<std::u16string, float>> TressilyValues()
{
    return {
        {u"PlayerTressily_HP", 300.0f}, {u"PlayerTressily_HP_Repair", 0.0f}, {u"PlayerTressily_MP_Repair", 0.0f},
        {u"PlayerTressily_Bullet_Attack", 10.0f}, {u"PlayerTressily_Bullet_Angle", 0.0f},
        {u"PlayerTressily_Bullet_Radius", 8.0f}, {u"PlayerTressily_Bullet_Sub1_MP", 0.0f},
        {u"PlayerTressily_Bullet_Sub1_CoolTime", 0.0f}, {u"PlayerTressily_Bullet_Sub2_MP", 0.0f},
        {u"PlayerTressily_Bullet_Sub2_Ex1", 0.5f}, {u"PlayerTressily_Bullet_Sub2_ExistingTime", 600.0f},
        {u"PlayerTressily_Bullet_Spell_ExistingTime", 60.0f}, {u"PlayerTressily_Bullet_Spell_AttackSpeed", 30.0f},
        {u"PlayerTressily_Bullet_Spell2_Speed", 6.0f},
    };
}

// The trio of a harness's player 0, its children standing where a test puts them.
struct Trio {
    KindHarness& game;

    SPlayerTressily& Server() const { return static_cast<SPlayerTressily&>(game.ServerHeroine(0)); }
    PlayerTressily& Client(int32_t world = 0) const { return static_cast<PlayerTressily&>(game.ClientHeroine(0, world)); }
    // A child where a client puts it, in the server and in every client world.
    void PlaceChild(int32_t slot, float x, float z, float facingX = 1.0f, float facingZ = 0.0f) const
    {
        SPlayerTressilyChild& server = *Server().Child(slot);
        Placing::At(server, x, 0.0f, z);
        const auto worlds = static_cast<int32_t>(game.Client(0).GetStageUserParameter()->setups.size());
        for (int32_t world = 0; world < worlds; ++world) {
            auto& mirror = *game.Mirror(world, server);
            Placing::At(mirror, x, 0.0f, z);
            mirror.facingX = facingX;
            mirror.facingZ = facingZ;
        }
    }
    // The steered child at (x, z), the two others 80 apart below it.
    void SpreadChildren(float x, float z) const
    {
        for (int32_t slot = 0; slot < kSlots; ++slot) PlaceChild(slot, x, z + 80.0f * static_cast<float>(slot));
    }
    bool Cast(int32_t type) const
    {
        if (!game.Fire(0, type)) return false;
        game.Step(15);
        return true;
    }
};

struct TressilyTest : ::testing::Test {
    KindHarness game{HeroineSetup(PlayerTressily::kKind, TressilyValues())};
    Trio trio{game};

    void SetUp() override { ASSERT_TRUE(game.Sync()); }
};

// The trio's HP is the children's, pooled every tick: an even share each, what the division
// leaves to the lowest slot still held; a child at 0 is gone, one at 0.5 is not (until the pool
// truncates it away).
TEST_F(TressilyTest, PoolsTheChildrensHpEvenly)
{
    struct Case {
        const char* name;
        std::array<float, kSlots> before;
        std::array<float, kSlots> after;  // -1 for a child that is gone
        float trio;
    };
    const Case cases[] = {
        {"remainder to slot 0", {10.0f, 10.0f, 11.0f}, {11.0f, 10.0f, 10.0f}, 31.0f},
        {"half a point is truncated away", {0.5f, 10.0f, 10.0f}, {8.0f, 6.0f, 6.0f}, 20.0f},
        {"a child at 0 is gone", {0.0f, 10.0f, 11.0f}, {-1.0f, 11.0f, 10.0f}, 21.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KindHarness trial(HeroineSetup(PlayerTressily::kKind, TressilyValues()));
        auto& trio = static_cast<SPlayerTressily&>(trial.ServerHeroine(0));
        for (int32_t slot = 0; slot < kSlots; ++slot) trio.Child(slot)->hp = c.before[static_cast<size_t>(slot)];
        trial.Step();
        for (int32_t slot = 0; slot < kSlots; ++slot) {
            const float expected = c.after[static_cast<size_t>(slot)];
            if (expected < 0.0f) {
                EXPECT_EQ(trio.Child(slot), nullptr);
            } else {
                ASSERT_NE(trio.Child(slot), nullptr);
                EXPECT_EQ(trio.Child(slot)->hp, expected) << "slot " << slot;
            }
        }
        EXPECT_EQ(trio.hp, c.trio);
    }
}

TEST_F(TressilyTest, TrioDiesWithItsLastChildAndOnlyChildrenTakeDamage)
{
    SPlayerTressily& server = trio.Server();
    DamageInfo hit;
    hit.attack = 10;
    hit.kind = kEnemyShot;
    const float before = server.hp;
    server.Damage(true, -1, 0, hit);
    // The steered child takes the hit whole, the two others half of it.
    for (int32_t slot = 0; slot < kSlots; ++slot) server.Child(slot)->Damage(true, -1, 0, hit);
    game.Step();
    EXPECT_EQ(server.hp, before - 20.0f);

    const auto kept = ReferencePtr<SPlayer>::Share(&server);
    for (int32_t slot = 0; slot < kSlots; ++slot) server.Child(slot)->hp = 0.0f;
    game.Step(2);
    EXPECT_EQ(kept->GetWorld(), nullptr);
    EXPECT_EQ(game.Server().FindObjectByOwner(0, 0), nullptr);
}

// The steered child falls into a pit where the trio stands with it: the fall counts once toward
// the pit achievement, though the trio, which takes no damage, stays on the pit a while.
TEST_F(TressilyTest, AFallIntoAPitCountsOnce)
{
    constexpr int32_t kPitX = 8;
    constexpr int32_t kPitY = 5;
    Common::Stage& stage = *game.Server().GetStage();
    stage.cells[static_cast<size_t>(kPitY * stage.gridWidth + kPitX)].type = Common::StageCell::kPit;
    int32_t& falls = SaveData::Instance().eventCounters[kPitAchievement];
    const int32_t before = falls;
    trio.SpreadChildren(kPitX * 32.0f + 16.0f, kPitY * 32.0f + 16.0f);
    Placing::At(trio.Server(), kPitX * 32.0f + 16.0f, 0.0f, kPitY * 32.0f + 16.0f);
    game.Step(20);
    EXPECT_EQ(trio.Server().Child(0), nullptr);
    EXPECT_EQ(falls - before, 1);
}

// Sub1 passes control to the next child that is left, in both worlds, and the trio stands where
// the steered child stands; the others take half damage.
TEST_F(TressilyTest, ControlSkipsAGoneChild)
{
    trio.SpreadChildren(160.0f, 100.0f);
    trio.Server().Child(1)->hp = 0.0f;
    ASSERT_TRUE(game.StepUntil([&] { return trio.Client().Child(1) == nullptr; }, 30));
    for (const int32_t expected : {2, 0, 2}) {
        ASSERT_TRUE(trio.Cast(1));
        EXPECT_EQ(trio.Server().CurrentSlot(), expected);
        EXPECT_EQ(trio.Client().CurrentSlot(), expected);
        const PlayerTressilyChild& steered = *trio.Client().Child(expected);
        EXPECT_TRUE(steered.controlled);
        EXPECT_EQ(std::make_pair(trio.Client().x, trio.Client().z), std::make_pair(steered.x, steered.z));
    }
    EXPECT_FALSE(trio.Server().Child(0)->controlled);
    EXPECT_TRUE(trio.Server().Child(2)->controlled);
    // The hits a client reports on an unsteered child are halved there too.
    EXPECT_EQ(trio.Client().Child(0)->damageTakenFactor, 0.5f);
    EXPECT_EQ(trio.Client().Child(2)->damageTakenFactor, 1.0f);
}

// A child the player does not steer shoots the first hostile enemy within 128 of it, without
// counting as its player's skill, and forgets the enemy once it has left the world; the steered
// child shoots only when the player does.
TEST_F(TressilyTest, UnsteeredChildShootsTheEnemyNearIt)
{
    trio.SpreadChildren(160.0f, 100.0f);
    DummyEnemy& enemy = game.AddEnemy(260.0f, 180.0f);  // 100 from the child in slot 1
    ASSERT_TRUE(game.Sync());
    ASSERT_TRUE(game.StepUntil([&] { return DamageTaken(enemy) >= 20.0f; }, 120));
    const PlayerTressilyChild& shooter = *trio.Client().Child(1);
    EXPECT_EQ(shooter.Target(), game.Mirror(0, enemy));
    EXPECT_NEAR(shooter.facingX, 1.0f, 1e-5f);
    EXPECT_EQ(trio.Client().Child(0)->Target(), nullptr);
    bool normalShots = false;
    for (const ClientBaseBullet* bullet : game.ClientBullets(0)) normalShots |= bullet->GetBulletKind() == PlayerTressilyBullet::kNormalKind;
    EXPECT_TRUE(normalShots);
    EXPECT_TRUE(game.Client(0).noSkillUsed);  // the player pressed nothing

    game.Server().RemoveObject(&enemy, 0);
    game.Step(12);
    EXPECT_EQ(shooter.Target(), nullptr);
}

// Sub2 puts the next child 20 to the steered child's left and the one after 20 to its right;
// where that is blocked it tries 20 ahead of it, then 20 behind, and stays when all three are.
// All three are boosted either way, and a boosted child's shots are of the stronger kind.
TEST(TressilyGatherTest, Sub2GathersBesideTheSteeredChildAndBoostsAll)
{
    struct Case {
        const char* name;
        float z;
        bool leftMoves;
    };
    const Case cases[] = {{"in the open", 200.0f, true}, {"the left against the wall", 340.0f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KindHarness game(HeroineSetup(PlayerTressily::kKind, TressilyValues()));
        const Trio trio{game};
        ASSERT_TRUE(game.Sync());
        trio.PlaceChild(0, 300.0f, c.z);
        trio.PlaceChild(1, 100.0f, 100.0f);
        trio.PlaceChild(2, 100.0f, 260.0f);
        // The steered child above the ground: those gathered beside it take its height.
        constexpr float kAloft = 5.0f;
        PlayerTressilyChild& steered = *trio.Client().Child(0);
        Placing::At(steered, steered.x, kAloft, steered.z);
        ASSERT_TRUE(trio.Cast(2));
        const PlayerTressily& client = trio.Client();
        const auto place = [&](int32_t slot) {
            return std::pair<float, float>(client.Child(slot)->x, client.Child(slot)->z);
        };
        EXPECT_EQ(place(1), c.leftMoves ? std::make_pair(300.0f, c.z + 20.0f) : std::make_pair(100.0f, 100.0f));
        EXPECT_EQ(place(2), std::make_pair(300.0f, c.z - 20.0f));
        EXPECT_EQ(client.Child(2)->y, kAloft);
        EXPECT_EQ(client.Child(1)->y, c.leftMoves ? kAloft : 0.0f);
        for (int32_t slot = 0; slot < kSlots; ++slot) {
            EXPECT_NE(client.Child(slot)->FindAffecter(PlayerTressilyAffecter::kName), nullptr) << "slot " << slot;
            EXPECT_EQ(client.Child(slot)->attackFactor, 1.5f) << "slot " << slot;
        }
        game.AddEnemy(360.0f, c.z - 20.0f);
        ASSERT_TRUE(game.Sync());
        EXPECT_TRUE(game.StepUntil([&] {
            for (const ClientBaseBullet* bullet : game.ClientBullets(0)) {
                if (bullet->GetBulletKind() == PlayerTressilyBullet::kBoostedKind) return true;
            }
            return false;
        }, 60));
    }
}

// With two players the trio's Spell is cast once: one marker, one gauge of 100, though each child
// sends its own part of it; every child shows its aura in its slot's colour and throws its ring
// in both client worlds.
TEST(TressilySpellTest, SpellIsCastOnceAndShownByEveryChildEverywhere)
{
    KindHarness::Setup setup = HeroineSetup(PlayerTressily::kKind, TressilyValues());
    setup.heroines = {PlayerTressily::kKind, 0};
    KindHarness game(setup);
    const Trio trio{game};
    game.SetSpellGauge(300.0f);
    ASSERT_TRUE(game.Sync());
    for (int32_t slot = 0; slot < kSlots; ++slot) trio.PlaceChild(slot, 200.0f + 120.0f * static_cast<float>(slot), 200.0f);
    game.Step(5);  // the gauge reaches the clients
    ASSERT_TRUE(game.Fire(0, 3));
    game.Step(20);

    EXPECT_EQ(game.Server().spellGauge, 200.0f);
    std::set<int32_t> markers;
    for (const ServerBullet* bullet : game.ServerBullets()) {
        if (bullet->GetBulletKind() == SPlayerTressilyBulletSpell::kKind) markers.insert(bullet->objectId);
    }
    EXPECT_EQ(markers.size(), 1u);
    int32_t spellsSent = 0;
    for (const Command_C2S_Attack* attack : game.SentBy<Command_C2S_Attack>(0)) spellsSent += attack->skillNumber == 3;
    EXPECT_EQ(spellsSent, 1 + kSlots);

    for (int32_t world = 0; world < 2; ++world) {
        SCOPED_TRACE(world);
        for (int32_t slot = 0; slot < kSlots; ++slot) {
            const Charactor& child = *trio.Client(world).Child(slot);
            EXPECT_EQ(child.VisualAffecterCount(static_cast<uint8_t>(slot + 2)), 1) << "slot " << slot;
        }
        int32_t rings = 0;
        int32_t links = 0;
        for (const ClientBaseBullet* bullet : game.ClientBullets(world)) {
            rings += bullet->GetBulletKind() == PlayerTressilyBullet::kRingKind;
            links += bullet->GetBulletKind() == PlayerTressilyBullet::kLinkKind;
        }
        // Each child throws a ring every 5 frames from the start of its part, the two unsteered
        // ones a link to the steered one with it.
        EXPECT_GE(rings, kSlots * 3);
        EXPECT_GE(links, 2);
    }
}

}  // namespace
}  // namespace KwM::Game
