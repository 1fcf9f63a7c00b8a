/*
 * Checks how characters in a client world react to effects, server states, hits, death and
 * updates, then the random generator and the factory tables that build client objects. The fixture
 * tests put test objects into the world, drive them directly or with world.Step, and read back
 * their fields, the notices caught by lambdas installed through Testing::Fill, and the commands
 * queued in world.outgoingCommands. AddTo hands back raw pointers, so a test that keeps using an
 * enemy after its death holds a reference of its own. The plain TEST cases at the end build what
 * they need without the fixture.
 */
#include <gtest/gtest.h>

#include <vector>

#include "ClientWorldFixtures.h"
#include "model/client/Rand15.h"
#include "model/command/ClientCommands.h"
#include "model/factory/Generator.h"
#include "model/testing/NoticeKit.h"
#include "model/testing/Placing.h"

namespace KwM::Game {
namespace {

using namespace Testing;

struct ClientObjectTest : ClientWorldTest {
    // Looks at the newest queued command alone. The pointer is borrowed from the queue, so it must
    // not be used after that command has left it. The empty check is needed because back() on an
    // empty container is undefined.
    const Command_C2S_Damage* LastDamageCommand() const
    {
        if (world.outgoingCommands.empty()) return nullptr;
        return CommandCast<Command_C2S_Damage>(world.outgoingCommands.back().get());
    }
};

TEST_F(ClientObjectTest, VisualEffectCallbacksFireOnFirstAndLastCountOnly)
{
    auto* enemy = AddTo<ClientTestEnemy>(world, 48.0f, 48.0f, 5);
    int32_t added = 0;
    int32_t removed = 0;
    Testing::Fill(enemy->onVisualAffecterAdded, [&](HPObject&, uint8_t) { ++added; });
    Testing::Fill(enemy->onVisualAffecterRemoved, [&](HPObject&, uint8_t) { ++removed; });
    // The count runs 1, 2, 1 here, so only the first call may notify; the removal notice waits for
    // the second decrement, which brings it to 0.
    enemy->IncVisualAffecter(3);
    enemy->IncVisualAffecter(3);
    enemy->DecVisualAffecter(3);
    EXPECT_EQ(added, 1);
    EXPECT_EQ(removed, 0);
    enemy->DecVisualAffecter(3);
    EXPECT_EQ(removed, 1);
    EXPECT_EQ(enemy->VisualAffecterCount(3), 0);
}

TEST_F(ClientObjectTest, ObjectEffectsComeFromTheGeneratorByTypeAndGoWithTheLastCount)
{
    auto* enemy = AddTo<ClientTestEnemy>(world, 48.0f, 48.0f, 5);
    enemy->IncObjectAffecter(1);
    enemy->IncObjectAffecter(1);
    enemy->IncObjectAffecter(10);  // no client effect of this type: counted, nothing shown
    ASSERT_NE(enemy->FindAffecter("__Ice"), nullptr);
    // Three increments leave one affecter: type 1 is shared by its two counts and type 10 attaches
    // nothing.
    EXPECT_EQ(enemy->AffecterCount(), 1u);
    world.Step();
    EXPECT_FALSE(enemy->mayAct);
    EXPECT_FLOAT_EQ(enemy->damageTakenFactor, 1.3f);
    // Two increments need two decrements; the effect must survive the first.
    enemy->DecObjectAffecter(1);
    EXPECT_NE(enemy->FindAffecter("__Ice"), nullptr);
    enemy->DecObjectAffecter(1);
    EXPECT_EQ(enemy->FindAffecter("__Ice"), nullptr);
    world.Step();
    EXPECT_TRUE(enemy->mayAct);
    EXPECT_FLOAT_EQ(enemy->damageTakenFactor, 1.0f);
}

TEST_F(ClientObjectTest, ServerStatesCloserThanSixStepsQueueBehindTheTarget)
{
    auto* enemy = AddTo<ClientTestEnemy>(world, 16.0f, 16.0f, 5);
    // The move from 16 to 56 is spread over ten steps, so each covers 40 / 10 = 4 units and the
    // first ends at 20.
    Placing::Toward(*enemy, 56.0f, 0.0f, 16.0f, 1.0f, 0.0f);  // step 100: replaces at once
    EXPECT_EQ(enemy->GetSmoothingStep(), 0);
    EXPECT_FALSE(enemy->HasPendingTarget());
    world.Step();
    EXPECT_FLOAT_EQ(enemy->x, 20.0f);  // a tenth of the way
    // Just one step into the move, this state is too early to replace the target and has to wait.
    Placing::Toward(*enemy, 96.0f, 0.0f, 16.0f, 1.0f, 0.0f);
    EXPECT_TRUE(enemy->HasPendingTarget());
    for (int32_t i = 0; i < 9; ++i) world.Step();
    EXPECT_FLOAT_EQ(enemy->x, 56.0f);
    EXPECT_FALSE(enemy->HasPendingTarget());  // the queued state became the target
    // Six steps into the move towards 96 the limit is reached, so the next state takes over at
    // once and the smoothing count restarts at 0.
    for (int32_t i = 0; i < 6; ++i) world.Step();
    Placing::Toward(*enemy, 16.0f, 0.0f, 16.0f, 1.0f, 0.0f);  // step 6: replaces at once
    EXPECT_FALSE(enemy->HasPendingTarget());
    EXPECT_EQ(enemy->GetSmoothingStep(), 0);
}

TEST_F(ClientObjectTest, LocalHitIsScaledAndReportedRemoteHitOnlyShown)
{
    auto* enemy = AddTo<ClientTestEnemy>(world, 48.0f, 48.0f, 5);
    enemy->hp = 100.0f;
    enemy->weaknessMask = 0x2;
    enemy->damageTakenFactor = 2.0f;
    enemy->heroineAttackFactor = 1.5f;
    std::vector<int32_t> shown;
    Testing::Fill(world.callbacks.damage, [&](Charactor&, int32_t amount) { shown.push_back(amount); });
    ClientDamageInfo hit;
    hit.attack = 10;
    hit.kind = 5;
    // Only the bonus whose bit is in weaknessMask counts. Were the 0x4 entry added too, the result
    // would be (0.5 + 9 + 1) * 2 * 10 * 1.5 = 315 instead of 45.
    hit.bonuses = {{0x2, 0.5f}, {0x4, 9.0f}};
    hit.knockBackX = 3.0f;
    hit.directionX = 1.0f;

    enemy->OnLocalHit(1, hit);  // another peer's bullet
    EXPECT_TRUE(world.outgoingCommands.empty());
    enemy->OnLocalHit(0, hit);
    const Command_C2S_Damage* command = LastDamageCommand();
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->targetId, 5);
    EXPECT_EQ(command->damage, 45);  // trunc((0.5 + 1) * 2 * 10 * 1.5)
    EXPECT_EQ(command->damageAttribute, 5);
    EXPECT_EQ(command->attackerPlayerNumber, 0);
    EXPECT_EQ(command->knockBackX, 3.0f);
    EXPECT_EQ(command->hitX, 1.0f);
    // The remote hit shows its raw attack of 10, without bonus or factors; the local one shows the
    // same 45 that was sent.
    EXPECT_EQ(shown, (std::vector<int32_t>{10, 45}));
    EXPECT_EQ(enemy->lastHitDirection.x, 1.0f);
}

TEST_F(ClientObjectTest, ShownDamageCapSparesLethalAmountsOnlyForSmallCaps)
{
    auto* enemy = AddTo<ClientTestEnemy>(world, 48.0f, 48.0f, 5);
    enemy->hp = 100.0f;
    std::vector<int32_t> shown;
    Testing::Fill(world.callbacks.damage, [&](Charactor&, int32_t amount) { shown.push_back(amount); });
    // With 100 HP, 20000 is lethal and passes a cap of 10 whole, while 50 is not and is cut to 10.
    // A cap of 11 cuts even the lethal amount. The last cap lies far above its 500, which stays as
    // it is.
    const struct {
        int32_t cap;
        int32_t attack;
        int32_t expected;
    } cases[] = {{10, 20000, 20000}, {10, 50, 10}, {11, 20000, 11}, {0x3FFFFFFF, 500, 500}};
    for (const auto& c : cases) {
        enemy->damageCap = c.cap;
        ClientDamageInfo hit;
        hit.attack = c.attack;
        // Player 1 is remote here, so the hit is only shown and the enemy outlives the lethal
        // amounts to serve all four cases.
        enemy->OnLocalHit(1, hit);
    }
    EXPECT_EQ(shown, (std::vector<int32_t>{20000, 10, 11, 500}));
}

TEST_F(ClientObjectTest, DeadCharacterIgnoresHitsAndEffectsAndDiesOnce)
{
    auto* enemy = AddTo<ClientTestEnemy>(world, 48.0f, 48.0f, 5);
    // Death takes the enemy out of the world, so this reference keeps the object valid for the
    // checks that follow.
    const auto held = ReferencePtr<Charactor>::Share(enemy);
    int32_t deaths = 0;
    Testing::Fill(enemy->onDeath, [&](Charactor&, const VanishingProperty&) { ++deaths; });
    enemy->SetHP(0.0f);
    enemy->SetHP(-5.0f);
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(enemy->GetWorld(), nullptr);
    EXPECT_EQ(enemy->GetBody(), nullptr);
    enemy->Update();  // a step that still reaches it (its removal waiting for a pass) does nothing
    ClientDamageInfo hit;
    hit.attack = 10;
    // Player 0 is the local one, whose hit on a living enemy would queue a damage command.
    enemy->OnLocalHit(0, hit);
    EXPECT_TRUE(world.outgoingCommands.empty());
    auto ice = MakeReference<CharactorIceAffecter>();
    EXPECT_FALSE(enemy->AddAffecter("__Ice", ice.get()));
}

TEST_F(ClientObjectTest, EscapedEnemyIsReportedInsteadOfItsDeath)
{
    auto* enemy = AddTo<ClientTestEnemy>(world, 48.0f, 48.0f, 5);
    bool died = false;
    Enemy* escapedEnemy = nullptr;
    Testing::Fill(enemy->onDeath, [&](Charactor&, const VanishingProperty&) { died = true; });
    Testing::Fill(world.callbacks.enemyEscaped, [&](Enemy& e) { escapedEnemy = &e; });
    // Set before the HP reaches zero, because the flag decides which of the two notices goes out.
    enemy->escaped = true;
    const auto held = ReferencePtr<Enemy>::Share(enemy);
    enemy->SetHP(0.0f);
    EXPECT_FALSE(died);
    EXPECT_EQ(escapedEnemy, enemy);
}

TEST_F(ClientObjectTest, EnemyBodyFollowsItsSideAtItsNextUpdate)
{
    // Built by hand so that hostile is already false when AddObject gives it a body; the category
    // then starts at 21.
    auto turned = MakeReference<ClientTestEnemy>();
    turned->objectId = 4;
    turned->hostile = false;
    world.AddObject(turned.get(), 0);
    EXPECT_EQ(turned->GetBody()->GetCollisionCategory(), 21);
    turned->hostile = true;
    // Changing the field alone leaves the body as it was; the step below moves it to 37.
    EXPECT_EQ(turned->GetBody()->GetCollisionCategory(), 21);
    world.Step();
    EXPECT_EQ(turned->GetBody()->GetCollisionCategory(), 37);

    turned->flying = true;
    turned->passesTraps = true;
    // The mask follows the flags straight away, with no step in between.
    EXPECT_EQ(turned->GetCollisionMask(), 14);
    turned->flying = false;
    EXPECT_EQ(turned->GetCollisionMask(), 13);
}

TEST_F(ClientObjectTest, EnemyCountdownsStopAtZero)
{
    auto* enemy = AddTo<ClientTestEnemy>(world, 48.0f, 48.0f, 5);
    enemy->countdowns[2] = 3;
    std::vector<int32_t> seen;
    for (int32_t i = 0; i < 4; ++i) {
        world.Step();
        seen.push_back(enemy->countdowns[2]);
    }
    // The fourth step finds the countdown at 0 and must not take it to -1, while stepCount goes on
    // to 4.
    EXPECT_EQ(seen, (std::vector<int32_t>{2, 1, 0, 0}));
    EXPECT_EQ(enemy->stepCount, 4);
}

TEST_F(ClientObjectTest, LookupsFindCharactersByIdAndFreeSpaceByClearance)
{
    // Both characters get id 9 on purpose, to show which list the lookup tries first.
    auto* heroine = AddTo<ClientTestHeroine>(world, 16.0f, 16.0f, 9);
    auto* enemy = AddTo<ClientTestEnemy>(world, 80.0f, 80.0f, 9);
    EXPECT_EQ(world.FindCharactorById(9), heroine);  // heroines first
    world.RemoveObject(heroine, 0);
    EXPECT_EQ(world.FindCharactorById(9), enemy);
    EXPECT_EQ(world.FindCharactorById(3), nullptr);
    EXPECT_FALSE(world.IsFreeFor(85.0f, 80.0f, enemy));  // its own body counts
    // With the heroine gone, this spot is 64 units from the enemy. The same spot is refused below
    // when no object is given.
    EXPECT_TRUE(world.IsFreeFor(16.0f, 80.0f, enemy));
    EXPECT_FALSE(world.IsFreeFor(16.0f, 80.0f, nullptr));
}

TEST(ClientRand15Test, DrawsTheFifteenBitSequenceOfItsSeed)
{
    Rand15 random;
    const int32_t expected[] = {41, 18467, 6334, 26500, 19169};
    for (const int32_t value : expected) EXPECT_EQ(random.Next(), value);
    // Seeding with 1 starts the sequence again at 41, so a new generator behaves as if seeded with
    // 1.
    random.Seed(1);
    EXPECT_EQ(random.Next(), 41);
}

// Every client world draws its own spreads: two worlds, or two plays, do not repeat each other
// or the sequence of the generator's first seed.
TEST(ClientRand15Test, EachWorldDrawsItsOwnSequence)
{
    // Takes the generator by reference, so drawing advances it; the first world's values are
    // stored once and compared twice for that reason.
    const auto draws = [](Rand15& random) {
        std::vector<int32_t> values;
        for (int i = 0; i < 4; ++i) values.push_back(random.Next());
        return values;
    };
    const auto first = MakeReference<World>();
    const auto second = MakeReference<World>();
    Rand15 unseeded;
    const std::vector<int32_t> firstDraws = draws(first->random);
    EXPECT_NE(firstDraws, draws(second->random));
    EXPECT_NE(firstDraws, draws(unseeded));
}

TEST(ClientGeneratorTest, ClientTablesMakeTheirClassesWithTheirFixedConstruction)
{
    Generator generator;
    const auto warp = generator.clientTraps.Create(19);
    ASSERT_TRUE(warp);
    EXPECT_EQ(warp->GetTrapKind(), 19);
    EXPECT_EQ(warp->GetCost(), 0);
    EXPECT_EQ(warp->coolTime, 30);
    EXPECT_EQ(warp->executingDelay, 10);
    const auto summoner = generator.clientTraps.Create(7);
    EXPECT_TRUE(summoner->summoner);
    EXPECT_TRUE(generator.clientTraps.Create(20)->barricade);
    EXPECT_TRUE(generator.clientTraps.Create(12)->tower);
    EXPECT_FALSE(generator.clientTraps.Has(18));
    EXPECT_EQ(generator.clientItems.Create(0)->GetItemKind(), 0);
    EXPECT_STREQ(generator.clientAffecters.Create(2)->GetName(), "__Stun");
    // Type 1 is the ice effect, which has no running time of its own and ends when its count does.
    EXPECT_EQ(generator.clientAffecters.Create(1)->GetRemainingFrames(), CharactorAffecter::kUntilRemoved);
    EXPECT_FALSE(generator.clientAffecters.Has(10));
    // A created object belongs to its caller alone: one reference, no world, and the id -1 until
    // one is assigned.
    const auto first = generator.clientTraps.Create(2);
    EXPECT_EQ(first->GetReferenceCount(), 1);
    EXPECT_EQ(first->GetWorld(), nullptr);
    EXPECT_EQ(first->objectId, -1);
}

}  // namespace
}  // namespace KwM::Game
