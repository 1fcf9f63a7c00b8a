/*
 * Steps a client world with bullets in it and checks what they hit, what they tell the server and
 * when they leave. A bullet owned by this peer, player 0, queues damage commands in the world's
 * outgoing list, while another player's bullet only shows its damage locally. Shots fly along z 48
 * at 4 units a step and move before they look for hits, so targets are placed relative to the
 * position after the move. A finished bullet stays in the world until the following step removes
 * it.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "ClientWorldFixtures.h"
#include "model/client/ClientRenderedBullet.h"
#include "model/command/ClientCommands.h"
#include "model/testing/NoticeKit.h"
#include "model/testing/Placing.h"

namespace KwM::Game {
namespace {

using namespace Testing;

// The helpers return plain pointers to objects that the world keeps alive. A test that looks at a
// bullet after it has left the world needs a reference of its own.
struct ClientBulletTest : ClientWorldTest {
    // A heroine's shot of player `owner` flying along +x from (x, 48).
    ClientTestBullet* Shoot(float x, int32_t owner = 0)
    {
        auto* bullet = AddTo<ClientTestBullet>(world, x, 48.0f);
        bullet->ownerPlayerNumber = owner;
        bullet->directionX = 1.0f;
        bullet->velocityX = 4.0f;
        // The fraction makes the rounding visible: 12.9 has to arrive as 12.
        bullet->attack = 12.9f;
        bullet->circleRadius = 8.0f;
        return bullet;
    }
    // An enemy's shot from (x, 48) that hits heroines and traps, two at the most, within 40.
    ClientTestBullet* ShootAtHeroinesAndTraps(float x)
    {
        auto* bullet = Shoot(x);
        bullet->targetSide = ClientBullet::kHitsFriendly;
        bullet->alsoHitsTraps = true;
        bullet->maximumHits = 2;
        // Replaces the radius of 8 set by Shoot. From 76 the shot moves to 80 and reaches 120,
        // which takes in a heroine at 84 and a trap at 112 in the same step.
        bullet->circleRadius = 40.0f;
        return bullet;
    }
    // A trap at (x, 48) that meets the traps' query bit.
    template <class T = ClientTestTrap>
    T* AddBarricade(float x, int32_t objectId)
    {
        auto trap = MakeReference<T>();
        trap->barricade = true;
        trap->objectId = objectId;
        Placing::At(*trap, x, 0.0f, 48.0f);
        // From here the world's reference keeps the trap alive; the local one ends with this
        // function.
        world.AddObject(trap.get(), 0);
        return trap.get();
    }
    // Picks the damage commands out of everything queued, in queue order. The pointers are
    // borrowed from the world's list, which still holds earlier commands after further steps.
    std::vector<const Command_C2S_Damage*> DamageCommands() const
    {
        std::vector<const Command_C2S_Damage*> found;
        for (const auto& command : world.outgoingCommands) {
            if (const auto* damage = CommandCast<Command_C2S_Damage>(command.get())) found.push_back(damage);
        }
        return found;
    }
};

TEST_F(ClientBulletTest, HitOfThisPeersBulletSendsTheDamageCommandAndFinishesTheBullet)
{
    auto* enemy = AddTo<ClientTestEnemy>(world, 72.0f, 48.0f, 21);
    enemy->hp = 50.0f;
    auto* bullet = Shoot(60.0f);
    // The bonus applies because its bit is also in the enemy's weakness mask. The attack is
    // truncated before it is doubled: 12 * 2 = 24, whereas doubling 12.9 first would give 25.
    bullet->bonuses = {{0x1, 1.0f}};
    enemy->weaknessMask = 0x1;
    int32_t hitReports = 0;
    Testing::Fill(bullet->onHit, [&](ClientBaseBullet&) { ++hitReports; });
    // The second step takes the bullet out of the world, and this reference keeps it readable
    // afterwards.
    const auto held = ReferencePtr<ClientBullet>::Share(bullet);

    world.Step();  // moves to 64 and touches the enemy at its first step: the report waits
    ASSERT_EQ(DamageCommands().size(), 1u);
    const Command_C2S_Damage& damage = *DamageCommands()[0];
    EXPECT_EQ(damage.targetId, 21);
    EXPECT_EQ(damage.damage, 24);  // trunc(12.9) doubled by the matching bonus
    EXPECT_EQ(damage.attackerPlayerNumber, 0);
    EXPECT_EQ(damage.damageAttribute, 1);
    EXPECT_EQ(hitReports, 0);
    EXPECT_TRUE(bullet->finished);
    EXPECT_TRUE(bullet->hitPending);

    world.Step();  // the pending hit is reported and the finished bullet leaves
    EXPECT_EQ(hitReports, 1);
    EXPECT_EQ(bullet->GetWorld(), nullptr);
    // The late hit report must not send the damage a second time.
    EXPECT_EQ(DamageCommands().size(), 1u);
}

TEST_F(ClientBulletTest, OtherPeersBulletShowsItsHitWithoutReportingIt)
{
    AddTo<ClientTestEnemy>(world, 72.0f, 48.0f, 21);
    std::vector<int32_t> shown;
    Testing::Fill(world.callbacks.damage, [&](Charactor&, int32_t amount) { shown.push_back(amount); });
    // Owner 1 is not this client's player, so the hit reaches the damage callback but no command
    // is queued.
    Shoot(60.0f, 1);
    world.Step();
    EXPECT_TRUE(DamageCommands().empty());
    EXPECT_EQ(shown, (std::vector<int32_t>{12}));
}

TEST_F(ClientBulletTest, SidesDeadTargetsAndMaximumHitsDecideWhatIsHit)
{
    // After two steps the bullet is at x 84. The two living enemies are then 0 and about 5.7 away,
    // the dead one about 4.5 and the heroine 2, all within the radius of 8, so distance alone
    // excludes none of them.
    auto* first = AddTo<ClientTestEnemy>(world, 84.0f, 48.0f, 1);
    auto* second = AddTo<ClientTestEnemy>(world, 88.0f, 52.0f, 2);
    auto* dead = AddTo<ClientTestEnemy>(world, 86.0f, 44.0f, 3);
    AddTo<ClientTestHeroine>(world, 84.0f, 50.0f, 4);  // the players' side: not a target of side 0
    dead->hp = 0.0f;
    auto* bullet = Shoot(76.0f);
    // Well above the number of targets, so the hit limit can't finish the bullet before both
    // enemies are hit.
    bullet->maximumHits = 100;
    bullet->age = 1;  // hits are reported at once after the first step
    int32_t hitReports = 0;
    Testing::Fill(bullet->onHit, [&](ClientBaseBullet&) { ++hitReports; });
    world.Step();
    world.Step();  // the same targets are not hit twice
    std::vector<int32_t> targets;
    for (const auto* damage : DamageCommands()) targets.push_back(damage->targetId);
    // The order in which targets are hit is left open, so the ids are sorted before comparing.
    std::sort(targets.begin(), targets.end());
    EXPECT_EQ(targets, (std::vector<int32_t>{1, 2}));
    // The callback runs once for each enemy hit, not once for each step.
    EXPECT_EQ(hitReports, 2);
    EXPECT_FALSE(bullet->finished);
    (void)first;
    (void)second;
}

TEST_F(ClientBulletTest, EnemyShotHitsHeroinesAndTrapsOnlyWhenAskedTo)
{
    auto* heroine = AddTo<ClientTestHeroine>(world, 84.0f, 48.0f, 4);
    AddBarricade(112.0f, 30);
    auto* bullet = ShootAtHeroinesAndTraps(76.0f);
    world.Step();
    std::vector<int32_t> targets;
    for (const auto* damage : DamageCommands()) targets.push_back(damage->targetId);
    std::sort(targets.begin(), targets.end());
    EXPECT_EQ(targets, (std::vector<int32_t>{4, 30}));
    for (const auto* damage : DamageCommands()) {
        if (damage->targetId == 30) {
            EXPECT_EQ(damage->damage, 12);  // traps take the raw attack
        }
    }
    // Heroine and trap together use up the maximum of two hits.
    EXPECT_TRUE(bullet->finished);
    (void)heroine;
}

// A trap that keeps the hits it took.
class HitRecordingTrap : public ClientTestTrap {
public:
    void OnLocalHit(int32_t playerNumber, const ClientDamageInfo& damage) override
    {
        // Stores the hit first and then hands it on, so the trap still reacts as an ordinary test
        // trap.
        hits.push_back(damage);
        ClientTestTrap::OnLocalHit(playerNumber, damage);
    }

    std::vector<ClientDamageInfo> hits;
};

// The trap push goes with hits on traps only, on top of the knock-back that every hit carries.
TEST_F(ClientBulletTest, TrapPushGoesOnlyWithHitsOnTraps)
{
    AddTo<ClientTestHeroine>(world, 84.0f, 48.0f, 4);
    auto* trap = AddBarricade<HitRecordingTrap>(112.0f, 30);
    auto* bullet = ShootAtHeroinesAndTraps(76.0f);
    // The two pushes add up on the trap: x is 1 + 3 = 4 and z is 0 + 4 = 4. The heroine gets the
    // knock-back of 1 alone.
    bullet->knockBackX = 1.0f;
    bullet->trapPushX = 3.0f;
    bullet->trapPushZ = 4.0f;
    world.Step();
    ASSERT_EQ(trap->hits.size(), 1u);
    EXPECT_EQ(trap->hits[0].knockBackX, 4.0f);
    EXPECT_EQ(trap->hits[0].knockBackZ, 4.0f);
    const auto commands = DamageCommands();
    EXPECT_EQ(commands.size(), 2u);
    // Looks the command up by target, since either hit may have been queued first.
    const auto onHeroine = std::ranges::find_if(commands, [](const auto* damage) { return damage->targetId == 4; });
    ASSERT_NE(onHeroine, commands.end()) << "the heroine's hit was reported";
    EXPECT_EQ((*onHeroine)->knockBackX, 1.0f);
    EXPECT_EQ((*onHeroine)->knockBackY, 0.0f);
}

TEST_F(ClientBulletTest, LifetimeEndsTheBullet)
{
    auto* bullet = Shoot(16.0f);
    // With a lifetime of 3 the bullet is finished after four steps but still in the world; the
    // fifth step removes it. The start position is taken after the first move, 16 + 4 = 20.
    bullet->lifetime = 3;
    const auto held = ReferencePtr<ClientBullet>::Share(bullet);
    for (int32_t i = 0; i < 4; ++i) world.Step();
    EXPECT_TRUE(bullet->finished);
    EXPECT_NE(bullet->GetWorld(), nullptr);
    world.Step();
    EXPECT_EQ(bullet->GetWorld(), nullptr);
    EXPECT_FLOAT_EQ(bullet->startX, 20.0f);  // where it was after its first move
}

TEST(ClientRenderedBulletTest, ShowsTheServersBulletWithoutTouchingAnything)
{
    const auto stage = MakeStage({"...."});
    const auto parameter = MakeSetups(1);
    ClientWorldHolder holder(*stage, *parameter, 0);
    // The enemy stands at the bullet's own x and z, so a bullet that looked for hits would have a
    // target here. Indexing the raw pointer with 0 gives the world itself.
    AddTo<ClientTestEnemy>(holder.world.get()[0], 16.0f, 16.0f, 2);
    auto bullet = MakeReference<ClientRenderedBullet>(11);
    Placing::At(*bullet, 16.0f, 4.0f, 16.0f);
    holder.world->AddObject(bullet.get(), 0);
    holder.world->Step();
    EXPECT_EQ(bullet->GetBulletKind(), 11);
    EXPECT_EQ(bullet->GetObjectType(), kObjectBullet);
    EXPECT_EQ(bullet->age, 1);
    EXPECT_EQ(bullet->startY, 4.0f);
    // The bullet aged by a step and noted its start, yet nothing was sent, as showing is all it
    // does.
    EXPECT_TRUE(holder.world->outgoingCommands.empty());
}

}  // namespace
}  // namespace KwM::Game
