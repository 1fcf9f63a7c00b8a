/*
 * Checks what a heroine does on the server: paying for skills and placing their bullets,
 * regenerating, applying upgrades and ending the no-damage record. UseSkill asks the heroine's own
 * CreateBullet for a bullet, so the test heroine overrides it to supply a plain one or none. The
 * tests then compare her fields with the world's bullet group, spell gauge and sent commands.
 * Bullets and commands pile up within a test, which is why counts are taken before a step and
 * compared after it.
 */
#include <gtest/gtest.h>

#include "ServerWorldFixtures.h"
#include "model/command/ServerCommands.h"
#include "model/testing/Placing.h"

namespace KwM::Game {
namespace {

using namespace Testing;

// A heroine whose skills fire a test bullet.
class SkillHeroine : public TestHeroine {
public:
    ReferencePtr<ServerBullet> CreateBullet(int32_t type, const BulletParameter&, int32_t level) override
    {
        // Recorded before the firing check, so a call that yields no bullet leaves its level here
        // too.
        levels.push_back(level);
        if (!firing) return nullptr;
        auto bullet = MakeReference<TestBullet>();
        bullet->kind = static_cast<uint8_t>(type);
        return bullet;
    }

    bool firing = true;
    std::vector<int32_t> levels;
};

class SPlayerTest : public ::testing::Test {
protected:
    ReferencePtr<SkillHeroine> Heroine()
    {
        auto heroine = MakeReference<SkillHeroine>();
        heroine->hp = heroine->maxHp = 100.0f;
        heroine->mp = heroine->maxMp = 50.0f;
        heroine->playerNumber = 1;
        heroine->facingX = 1.0f;
        heroine->facingZ = 0.0f;
        Placing::At(*heroine, Centre(2), 0.0f, Centre(2));
        EXPECT_TRUE(world.AddObject(heroine.get(), 0));
        return heroine;
    }

    // Counts what the world holds, so a bullet that was created but not added would not show up.
    size_t Bullets() const { return holder.field().Group(kObjectBullet).size(); }

    ReferencePtr<Common::Stage> stage = MakeStage({".....", ".....", ".....", ".....", "....."});
    ReferencePtr<Common::StageUserParameter> parameter = MakeSetups(2);
    WorldHolder holder{*stage, *parameter};
    SWorld& world = *holder.world;
};

TEST_F(SPlayerTest, SkillsCostMpAndStartAheadOfTheHeroine)
{
    const auto heroine = Heroine();
    heroine->sub1.mp = 20.0f;
    heroine->sub1.distanceForward = 10.0f;
    heroine->sub1.distanceForwardOffset = 6.0f;
    heroine->sub1.bulletHeight = 0.5f;
    // Player 1's block starts at 1 * kPowerUpSlots, and skill 1 reads entry 1 of it. The 2 stored
    // here must come back as the level given to CreateBullet.
    holder.field().powerUpCounters[1 * SWorld::kPowerUpSlots + 1] = 2;
    heroine->UseSkill(1);
    EXPECT_EQ(heroine->mp, 30.0f);
    EXPECT_EQ(heroine->levels, std::vector<int32_t>{2});
    ASSERT_EQ(Bullets(), 1u);
    const auto* bullet = static_cast<const ServerBullet*>(holder.field().Group(kObjectBullet)[0].get());
    // She faces along +x, so distanceForward moves only x. Her y is 0, so the height of 0.5
    // arrives as 16, a scale of 32. The forward offset of 6 is handed to the bullet and not added
    // to its position.
    EXPECT_EQ(bullet->x, Centre(2) + 10.0f);
    EXPECT_EQ(bullet->y, 16.0f);
    EXPECT_EQ(bullet->z, Centre(2));
    EXPECT_EQ(bullet->attacker, 1);
    EXPECT_EQ(bullet->directionX, 1.0f);
    EXPECT_EQ(bullet->forwardOffset, 6.0f);

    // An MP cost beyond what is left still fires but leaves 0, never less.
    heroine->sub2.mp = 45.0f;
    heroine->UseSkill(2);
    EXPECT_EQ(heroine->mp, 0.0f);
    EXPECT_EQ(Bullets(), 2u);
    heroine->UseSkill(0);  // normal attacks are the clients' own
    EXPECT_EQ(Bullets(), 2u);
}

TEST_F(SPlayerTest, SpellNeedsAHundredOfTheGauge)
{
    struct Case {
        float gauge;
        bool fires;
        float left;
    };
    const auto heroine = Heroine();
    // The threshold is inclusive and exactly 100 is taken: 99.9 stays untouched, 100 drops to 0,
    // and 400 keeps 300 instead of being emptied.
    for (const Case c : {Case{99.9f, false, 99.9f}, Case{100.0f, true, 0.0f}, Case{400.0f, true, 300.0f}}) {
        world.spellGauge = c.gauge;
        const size_t before = Bullets();
        const size_t cutins = SentBy<Command_S2C_ShowingCutin>(world).size();
        heroine->UseSkill(3);
        EXPECT_EQ(Bullets() > before, c.fires) << c.gauge;
        EXPECT_EQ(world.spellGauge, c.left) << c.gauge;
        EXPECT_EQ(SentBy<Command_S2C_ShowingCutin>(world).size(), cutins + (c.fires ? 1 : 0));
        EXPECT_EQ(heroine->mp, 50.0f);  // the spell costs no MP
    }
    // A kind that makes no bullet keeps the gauge.
    heroine->firing = false;
    world.spellGauge = 150.0f;
    heroine->UseSkill(3);
    EXPECT_EQ(world.spellGauge, 150.0f);
}

TEST_F(SPlayerTest, RegeneratesMpButNotHpWhileDown)
{
    const auto heroine = Heroine();
    heroine->hpRegeneration = 1.0f;
    heroine->mpRegeneration = 2.0f;
    // Both values sit less than one step below their maximum: 99.5 + 1 and 49 + 2 must stop at 100
    // and 50. The cooldown already at 0 must not go negative.
    heroine->mp = 49.0f;
    heroine->hp = 99.5f;
    heroine->coolDowns = {3, 0, 1};
    heroine->Update();
    EXPECT_EQ(heroine->hp, 100.0f);
    EXPECT_EQ(heroine->mp, 50.0f);
    EXPECT_EQ(heroine->coolDowns, (std::array<int32_t, 3>{2, 0, 0}));

    // At 0 HP the regeneration of 1 must not revive her, while MP still rises from 10 to 12. The
    // local reference keeps her readable after the world lets go of her.
    heroine->hp = 0.0f;
    heroine->mp = 10.0f;
    heroine->UseSkill(0);
    heroine->Update();  // her death removes her; the world respawns heroines
    EXPECT_EQ(heroine->hp, 0.0f);
    EXPECT_EQ(heroine->mp, 12.0f);
}

TEST_F(SPlayerTest, UpgradesRaiseHpMpAndSpeed)
{
    const auto heroine = Heroine();
    // HP and MP start below their maximum to show the difference: raising maxHp from 100 to 130
    // also refills hp, while maxMp goes from 50 to 60 and mp stays at 0.
    heroine->hp = 40.0f;
    heroine->mp = 0.0f;
    heroine->baseSpeed = 2.0f;
    Common::CommonUpgrades upgrades{};
    upgrades[SPlayer::kUpgradeHp] = 3;
    upgrades[SPlayer::kUpgradeMp] = 2;
    upgrades[SPlayer::kUpgradeSpeed] = 5;
    upgrades[SPlayer::kUpgradeKept] = 4;
    heroine->ApplyReinforcement(upgrades);
    EXPECT_FLOAT_EQ(heroine->maxHp, 130.0f);
    EXPECT_FLOAT_EQ(heroine->hp, 130.0f);
    EXPECT_FLOAT_EQ(heroine->maxMp, 60.0f);
    EXPECT_EQ(heroine->mp, 0.0f);
    EXPECT_FLOAT_EQ(heroine->baseSpeed, 2.3f);
    EXPECT_EQ(heroine->keptUpgrade, 4);
}

TEST_F(SPlayerTest, AnyHitEndsTheNoDamageRecord)
{
    const auto heroine = Heroine();
    // She is already down and the DamageInfo is left at its defaults, so the record must end even
    // when the hit has no HP to take.
    heroine->hp = 0.0f;
    DamageInfo nothing;
    EXPECT_TRUE(world.noDamage);
    heroine->Damage(false, -1, 0, nothing);
    EXPECT_FALSE(world.noDamage);
}

}  // namespace
}  // namespace KwM::Game
