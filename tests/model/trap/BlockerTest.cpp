// The barricade and the nature stone: what they cost and refund in both worlds, how they change the
// enemies' paths, and how a barricade wears down and falls.
#include <gtest/gtest.h>

#include "FloorFixture.h"
#include "model/client/Trap.h"
#include "model/factory/Generator.h"
#include "model/stage/Stage.h"
#include "model/testing/Placing.h"
#include "model/trap/SBarricade.h"
#include "model/trap/SNatureStone.h"

namespace KwM::Game {
namespace {

using namespace Testing;
using KwM::Trap::SBarricade;

constexpr int32_t kBarricadeCost = 70;  // the demo values
constexpr float kBarricadeHp = 300.0f;

// The helpers here fix the two stage settings a barricade's worth and life depend on: how many
// waves the stage has, and whether it is in a wave or in the preparation between waves.
class BarricadeTest : public FloorTest {
protected:
    // Syncs after the purchase so that the client's mirror exists by the time a test looks it up.
    // The returned reference does not keep the barricade alive, so a test that reads it after a
    // sale or a fall shares it in a ReferencePtr first.
    SBarricade& BuyBarricade(const Common::TrapLevels& levels = {}, float x = kFloorX)
    {
        auto* barricade = static_cast<SBarricade*>(Buy(SBarricade::kKind, levels, x));
        EXPECT_NE(barricade, nullptr);
        EXPECT_TRUE(game.Sync());
        return *barricade;
    }

    // One wave is a special case: in such a stage a barricade loses HP on its own, so tests that
    // need steady HP set two or more.
    void SetWaves(int32_t count) { game.Server().GetStage()->GetCurrentDifficulty().waveCount = count; }
    // The phase as the world sees it, without what entering it brings (no wave comes).
    void SetPhase(GameState phase)
    {
        // Written straight to the field, unlike the SetState calls further down, which do run what
        // entering a phase brings.
        game.Server().gameState = phase;
        game.Step(2 * Demo::StageScene::kStateInterval);
    }
};

struct SellCase {
    const char* what;
    GameState phase;
    float hpShare;
    int32_t refund;  // 0: the sale is refused and the barricade stays
};

// In the preparation the HP does not count. In a wave the refund is half the cost times the share
// of HP left, cut to a whole number: 70 / 2 x 0.5 = 17.5 gives 17, and 35 x 0.01 = 0.35 gives 0.
constexpr SellCase kSellCases[] = {
    {"in the preparation, whole", kStatePreparation, 1.0f, kBarricadeCost},
    {"in the preparation, nearly broken", kStatePreparation, 0.01f, kBarricadeCost},
    {"in a wave, whole", kStateWave, 1.0f, kBarricadeCost / 2},
    {"in a wave, half broken", kStateWave, 0.5f, 17},
    {"in a wave, nearly broken", kStateWave, 0.01f, 0},
};

TEST_F(BarricadeTest, SellsForItsCostInThePreparationAndForItsShareOfHpInAWave)
{
    SetWaves(2);
    float x = TileCentre(4);
    for (const SellCase& c : kSellCases) {
        SCOPED_TRACE(c.what);
        game.SetMoney(kMoney);
        SBarricade& barricade = BuyBarricade({}, x);
        const ReferencePtr<SBarricade> held = ReferencePtr<SBarricade>::Share(&barricade);  // read after its sale
        // Two tiles on, so that a barricade whose sale was refused is not in the way of the next
        // case's.
        x += 64.0f;
        // Through the damage the clients are told of, so that both copies hold the same HP.
        DamageInfo hit;
        // For the half-broken case this is 0.5 x 300 = 150.
        hit.attack = static_cast<int32_t>((1.0f - c.hpShare) * barricade.maxHp);
        barricade.Damage(true, -1, 0, hit);
        SetPhase(c.phase);
        const Trap* mirror = game.TrapMirror(0, barricade);
        ASSERT_NE(mirror, nullptr);
        EXPECT_EQ(barricade.GetSellValue(), c.refund);
        EXPECT_EQ(mirror->GetSellValue(), c.refund) << "the HUD's offer";
        const int32_t money = game.Server().GetField(0)->money;
        game.SellTrap(0, barricade);
        EXPECT_EQ(game.Server().GetField(0)->money, money + c.refund);
        // A sale leaves the barricade without HP, so HP above zero is the sign that it was
        // refused.
        EXPECT_EQ(barricade.hp > 0.0f, c.refund == 0);
        // The next case buys before it sets its own phase, so the purchase must find the
        // preparation again.
        SetPhase(kStatePreparation);
    }
}

TEST_F(BarricadeTest, MakesItsTileDearerAndTheEnemiesSearchNewPathsUntilItGoes)
{
    SetWaves(2);
    DummyEnemy& enemy = Walker(TileCentre(12), TileCentre(8));
    // Cleared so that a request seen later can only come from the barricade. The enemy stands on
    // another tile, which shows that the new search is not limited to enemies beside it.
    enemy.pathRequest = false;
    SBarricade& barricade = BuyBarricade();
    const ReferencePtr<SBarricade> held = ReferencePtr<SBarricade>::Share(&barricade);  // read after its sale
    EXPECT_TRUE(enemy.pathRequest);
    EXPECT_EQ(game.Server().GetTileHeight(kFloorX, kFloorZ), SBarricade::kPathCost);
    EXPECT_TRUE(barricade.barricade);

    enemy.pathRequest = false;
    game.SellTrap(0, barricade);
    game.Step();
    EXPECT_EQ(barricade.GetWorld(), nullptr);
    EXPECT_TRUE(enemy.pathRequest);
    EXPECT_EQ(game.Server().GetTileHeight(kFloorX, kFloorZ), 0.0f);
}

TEST_F(BarricadeTest, OneOffTheFieldChangesNoTilesCost)
{
    // Put down by hand: no placement allows it, but a body there must not change the corner tile.
    auto stone = game.Server().GetGenerator()->serverTraps.Create(SBarricade::kKind);
    ASSERT_TRUE(stone);
    // One half tile left of the field: -16 / 32 = -0.5 would truncate to column 0, the corner
    // tile, where rounding down gives -1.
    Placing::At(*stone, -16.0f, 0.0f, 16.0f);
    ASSERT_TRUE(game.Server().AddObject(stone.get(), 0));
    EXPECT_EQ(game.Server().GetTileHeight(16.0f, 16.0f), 0.0f);
    game.Server().RemoveObject(stone.get(), 0);
}

TEST_F(BarricadeTest, TakesItsLevelsAndTheMobHpUpgradeAndItsMirrorTheServersHp)
{
    game.SetUpgrade(0, 9, 5);
    // First level 2 lowers the cost from 70 to 63, and third level 3 gives the regeneration of
    // 0.3. Second level 5 and the upgrade at 5 each multiply the HP by 1.5: 300 x 2.25 = 675.
    SBarricade& barricade = BuyBarricade({2, 5, 3});
    EXPECT_EQ(barricade.cost, 63);
    EXPECT_FLOAT_EQ(barricade.maxHp, kBarricadeHp * 1.5f * 1.5f);
    EXPECT_FLOAT_EQ(barricade.hp, barricade.maxHp);
    EXPECT_FLOAT_EQ(barricade.regeneration, 0.3f);
    const Trap* mirror = game.TrapMirror(0, barricade);
    ASSERT_NE(mirror, nullptr);
    EXPECT_EQ(mirror->cost, 63);
    EXPECT_FLOAT_EQ(mirror->maxHp, barricade.maxHp);
    EXPECT_FLOAT_EQ(mirror->hp, barricade.hp);
}

TEST_F(BarricadeTest, RegainsHpUpToItsMaximumAndInAOneWaveStageStillWearsDown)
{
    SetWaves(2);
    SBarricade& regaining = BuyBarricade({0, 0, 5});
    // One tick regains 300 x 0.5 / 3600, about 0.042 HP, which is more than the 0.01 missing, so
    // the cap is reached at once and must then hold.
    regaining.hp = regaining.maxHp - 0.01f;
    game.Step(120);
    EXPECT_FLOAT_EQ(regaining.hp, regaining.maxHp);
    regaining.hp = 100.0f;
    game.Step(60);
    // 60 ticks bring 2.5 HP, so about 102.5.
    EXPECT_NEAR(regaining.hp, 100.0f + 60 * kBarricadeHp * 0.5f / 3600.0f, 1e-3);

    SetWaves(1);
    const float before = regaining.hp;
    game.Step(600);
    // 0.5 x max / 3600 a tick gained, max / 120 a second lost: about 0.4 HP a tick in all.
    EXPECT_NEAR(regaining.hp, before + 600 * kBarricadeHp * (0.5f / 3600.0f - 1.0f / 7200.0f), 0.1f);
}

TEST_F(BarricadeTest, FallsAtThePreparationAfterAWaveButOnePlacedInItLastsToTheNext)
{
    SetWaves(3);
    SBarricade& first = BuyBarricade();
    const ReferencePtr<SBarricade> heldFirst = ReferencePtr<SBarricade>::Share(&first);  // read after it falls
    game.Server().SetState(kStateWave);
    // Set by hand as no wave is played through; it stays below the wave count of 3 in both rounds.
    game.Server().waveIndex = 1;
    game.Server().SetState(kStatePreparation);
    game.Step();
    EXPECT_EQ(first.GetWorld(), nullptr);

    SBarricade& second = BuyBarricade({}, TileCentre(10));
    const ReferencePtr<SBarricade> heldSecond = ReferencePtr<SBarricade>::Share(&second);
    // Still the same preparation that felled the first one: being in it is not enough, a wave has
    // to come between.
    game.Step(10);
    EXPECT_NE(second.GetWorld(), nullptr);
    game.Server().SetState(kStateWave);
    game.Server().waveIndex = 2;
    game.Server().SetState(kStatePreparation);
    game.Step();
    EXPECT_EQ(second.GetWorld(), nullptr);
}

// Unlike the barricade, the stone leaves the tile's height at 0, so enemies learn of it through
// the barricade flag and the new path request alone.
TEST_F(FloorTest, NatureStoneBlocksAndInvalidatesPathsWithoutATileCost)
{
    DummyEnemy& enemy = Walker(TileCentre(12), TileCentre(8));
    enemy.pathRequest = false;
    STrap* stone = game.PlaceTrap(KwM::Trap::SNatureStone::kKind, kFloorX, kFloorZ);
    ASSERT_NE(stone, nullptr);
    EXPECT_TRUE(enemy.pathRequest);
    EXPECT_TRUE(stone->barricade);
    EXPECT_EQ(game.Server().GetTileHeight(kFloorX, kFloorZ), 0.0f);
    ASSERT_TRUE(game.Sync());
    EXPECT_EQ(game.TrapMirror(0, *stone)->GetTrapKind(), KwM::Trap::SNatureStone::kKind);
}

}  // namespace
}  // namespace KwM::Game
