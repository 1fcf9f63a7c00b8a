// The units the summoner traps set on the field: the decoy's draw and blast, the mines' triggers
// and blasts, and what the bomb's blast hurts.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <utility>

#include "TroopHarness.h"
#include "model/command/ServerCommands.h"
#include "model/common/KindTable.h"
#include "model/enemy/SEnemyFairies.h"
#include "model/enemy/SEnemyTrapUnits.h"

namespace KwM::Game {
namespace {

using namespace Testing;
using namespace KwM::Enemy;

constexpr float kX = 320.0f;
constexpr float kZ = 176.0f;

class TrapUnitTest : public ::testing::Test {
protected:
    // A unit as its summoner makes it, on its side, on the field at (x, z).
    template <class Unit, class... Args>
    Unit& Place(bool hostileSide, float x, float z, Args&&... args)
    {
        auto unit = MakeReference<Unit>(std::forward<Args>(args)...);
        unit->SetSide(hostileSide);
        Unit* placed = Field(game, unit, x, z);
        EXPECT_NE(placed, nullptr);
        return *placed;
    }

    // A still fairy of the waves that looks for targets, within reach of what the test puts at (x, z).
    SEnemy& Fairy(float x, float z)
    {
        SEnemy* fairy = game.SpawnEnemy(SEnemyFairy::kKind, x, z);
        EXPECT_NE(fairy, nullptr);
        fairy->baseSpeed = fairy->chaseSpeed = 0.0f;
        return *fairy;
    }

    KindHarness game{TroopSetup()};
};

// The blast of a decoy's second level: 0.8 + 0.2 a level of its set's Attack, on every character in
// its set's Radius; without that level it dies quietly.
TEST_F(TrapUnitTest, DecoyBlastsOnlyWithItsSecondLevel)
{
    struct Case {
        int32_t level;
        float blast;
    };
    float x = TroopTile(4);
    for (const Case c : {Case{0, 0.0f}, Case{5, 90.0f}, Case{1, 50.0f}}) {
        SCOPED_TRACE(c.level);
        SEnemyDecoy& decoy = Place<SEnemyDecoy>(false, x, kZ, Common::TrapLevels{0, c.level, 0}, Common::CommonUpgrades{});
        DummyEnemy& near = game.AddEnemy(x + 24.0f, kZ);
        game.Step();
        DamageInfo kill;
        kill.attack = 10000;
        decoy.Damage(true, -1, 0, kill);
        game.Step(3);
        EXPECT_EQ(DamageTaken(near), c.blast);
        x += 128.0f;
    }
}

// Every 60 ticks the decoy draws the hostile enemies within its attack radius onto itself, but
// leaves one that is on a decoy already.
TEST_F(TrapUnitTest, DecoyDrawsEnemiesNotOnADecoyAlready)
{
    SEnemyDecoy& first = Place<SEnemyDecoy>(false, kX, kZ, Common::TrapLevels{}, Common::CommonUpgrades{});
    SEnemy& fairy = Fairy(kX + 48.0f, kZ);
    game.Step(61);
    EXPECT_EQ(fairy.GetTarget(), &first);
    SEnemyDecoy& second = Place<SEnemyDecoy>(false, kX + 80.0f, kZ, Common::TrapLevels{}, Common::CommonUpgrades{});
    game.Step(61);
    EXPECT_EQ(fairy.GetTarget(), &first);
    // Its third level widens the draw by 32 a level.
    EXPECT_EQ(second.attackRadius, 64.0f);
    EXPECT_EQ(Place<SEnemyDecoy>(false, kX, kZ + 96.0f, Common::TrapLevels{0, 0, 2}, Common::CommonUpgrades{}).attackRadius,
              128.0f);
}

// An enemy on the decoy that a path search returns to walking is drawn again by the next draw,
// though its own search does not reach that far.
TEST_F(TrapUnitTest, DecoyDrawsAgainAnEnemyWhosePathWasSearched)
{
    SEnemyDecoy& decoy = Place<SEnemyDecoy>(false, kX, kZ, Common::TrapLevels{}, Common::CommonUpgrades{});
    decoy.invincible = true;  // to the fairy's shots
    SEnemy& fairy = Fairy(kX + 48.0f, kZ);
    fairy.searchRadius = 16.0f;
    game.Step(61);
    ASSERT_EQ(fairy.GetTarget(), &decoy);
    ASSERT_NE(fairy.GetState(), SEnemy::kWalking);
    game.Server().InvalidateEnemyPaths();
    game.Step(121);
    ASSERT_EQ(fairy.GetTarget(), &decoy);
    game.Step(60);
    EXPECT_NE(fairy.GetState(), SEnemy::kWalking);
}

// Every kind the waves send, drawn onto a decoy beside a heroine in its reach, attacks with a slot
// it has loaded or not at all: the decoy draws an enemy to its first slot only when it has one,
// and a kind without one (the player stunner charges with its second) goes on charging the heroine.
TEST_F(TrapUnitTest, EveryKindBesideADecoyAttacksOnlyWithSlotsItLoaded)
{
    SEnemyDecoy& decoy = Place<SEnemyDecoy>(false, kX, kZ, Common::TrapLevels{}, Common::CommonUpgrades{});
    decoy.invincible = true;
    for (const KindRow& row : KindTable(KindFamily::kEnemy)) {
        if (!row.serverCreator) continue;
        SCOPED_TRACE(int{row.kind});
        game.PlaceHeroine(0, kX + 80.0f, kZ, -1.0f, 0.0f);
        game.ServerHeroine(0).invincible = true;
        SEnemy* enemy = game.SpawnEnemy(row.kind, kX + 40.0f, kZ);
        ASSERT_NE(enemy, nullptr);
        const ReferencePtr<SEnemy> held = ReferencePtr<SEnemy>::Share(enemy);
        enemy->baseSpeed = enemy->chaseSpeed = 0.0f;
        const size_t before = game.ServerSent<Command_S2C_Attack>().size();
        game.Step(240);
        int32_t attacks = 0;
        const auto sent = game.ServerSent<Command_S2C_Attack>();
        for (size_t i = before; i < sent.size(); ++i) {
            if (sent[i]->objectId != enemy->objectId || sent[i]->skillNumber == SEnemy::kSkillWithoutPath) continue;
            EXPECT_TRUE(enemy->HasSlot(sent[i]->skillNumber)) << "slot " << sent[i]->skillNumber;
            ++attacks;
        }
        // Sixty a second would be every tick of an unloaded slot.
        EXPECT_LT(attacks, 60);
        const bool charges = !enemy->HasSlot(0) && enemy->HasSlot(1) && enemy->searchRadius > 0.0f;
        if (charges) {
            EXPECT_GT(attacks, 0);
        }
        game.Server().RemoveObject(enemy, 0);
        game.Step();
    }
}

struct TriggerCase {
    const char* what;
    int32_t comer;  // 0 a fairy of the waves, 1 a bomb, 2 a decoy, 3 another mine, 4 the heroine
    bool goesOff;
};

// Only a hostile enemy that no trap summoned sets a mine off.
const TriggerCase kTriggerCases[] = {
    {"a fairy of the waves", 0, true},
    {"a bomb", 1, false},
    {"a decoy", 2, false},
    {"another mine", 3, false},
    {"a heroine", 4, false},
};

class MineTriggerTest : public TrapUnitTest, public ::testing::WithParamInterface<TriggerCase> {};

TEST_P(MineTriggerTest, OnlyEnemiesOfTheWavesSetItOff)
{
    SEnemyMineBomb& mine = Place<SEnemyMineBomb>(false, kX, kZ, Common::TrapLevels{});
    game.PlaceHeroine(0, kX + 200.0f, kZ, 1.0f, 0.0f);
    const float nearX = kX + 16.0f;
    switch (GetParam().comer) {
    case 0: Hold(Fairy(nearX, kZ)); break;
    case 1: Hold(Place<SEnemyBomb>(true, nearX, kZ, Common::TrapLevels{})); break;
    case 2: Place<SEnemyDecoy>(false, nearX, kZ, Common::TrapLevels{}, Common::CommonUpgrades{}); break;
    case 3: Place<SEnemyStunMine>(false, nearX, kZ, Common::TrapLevels{}); break;
    default: game.PlaceHeroine(0, nearX, kZ, 1.0f, 0.0f); break;
    }
    const ReferencePtr<SEnemyMineBomb> held = ReferencePtr<SEnemyMineBomb>::Share(&mine);
    game.Step(5);
    EXPECT_EQ(mine.hp <= 0.0f, GetParam().goesOff);
    if (!GetParam().goesOff) {
        EXPECT_TRUE(mine.invincible);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, MineTriggerTest, ::testing::ValuesIn(kTriggerCases),
                         [](const auto& info) {
                             std::string name;
                             for (const char ch : std::string(info.param.what)) {
                                 if (std::isalnum(static_cast<unsigned char>(ch))) name += ch;
                             }
                             return name;
                         });

// The mine bomb's and the bomb's blasts hurt heroines and enemies alike within their radius,
// grown by their levels.
TEST_F(TrapUnitTest, BlastsHurtHeroinesAndEnemiesAlike)
{
    SPlayer& heroine = game.ServerHeroine(0);
    // A mine bomb of first level 5 (attack 40 x 1.5) and third level 1 (radius 48).
    SEnemyMineBomb& mine = Place<SEnemyMineBomb>(false, kX, kZ, Common::TrapLevels{5, 0, 1});
    EXPECT_EQ(mine.attackRadius, 48.0f);
    EXPECT_EQ(mine.blastScale, 1.2f);
    game.PlaceHeroine(0, kX - 40.0f, kZ, 1.0f, 0.0f);
    DummyEnemy& inside = game.AddEnemy(kX, kZ + 40.0f);
    DummyEnemy& outside = game.AddEnemy(kX, kZ - 64.0f);
    float hp = heroine.hp;
    Hold(Fairy(kX + 16.0f, kZ));
    game.Step(5);
    EXPECT_EQ(hp - heroine.hp, 60.0f);
    EXPECT_EQ(DamageTaken(inside), 60.0f);
    EXPECT_EQ(DamageTaken(outside), 0.0f);
    // A bomb of second level 5 (30 x 1.5) killed among them.
    SEnemyBomb& bomb = Place<SEnemyBomb>(true, kX - 20.0f, kZ - 32.0f, Common::TrapLevels{0, 5, 0});
    Hold(bomb);
    hp = heroine.hp;
    game.Step();
    DamageInfo kill;
    kill.attack = 10000;
    bomb.Damage(true, -1, 0, kill);
    game.Step(3);
    EXPECT_EQ(hp - heroine.hp, 45.0f);
    EXPECT_EQ(DamageTaken(outside), 45.0f);
    EXPECT_EQ(DamageTaken(inside), 60.0f);
}

// A stun mine stuns the hostile enemies in its blast for Ex1 ticks; a second one does not lengthen
// the stun. A mine whose Ex1 gives no time at all still stuns for a tick.
TEST_F(TrapUnitTest, StunMineStunsOnceAndEvenWithoutStunTime)
{
    DummyEnemy& target = game.AddEnemy(kX + 30.0f, kZ);
    Place<SEnemyStunMine>(false, kX, kZ, Common::TrapLevels{});
    Hold(Fairy(kX + 16.0f, kZ));
    game.Step(4);
    const SCharactorAffecter* stun = target.FindAffecter(SEnemyStunMineStunAffecter::kName);
    ASSERT_NE(stun, nullptr);
    EXPECT_GT(stun->GetRemainingFrames(), 80);
    game.Step(40);
    const int32_t left = stun->GetRemainingFrames();
    Place<SEnemyStunMine>(false, kX, kZ, Common::TrapLevels{});
    game.Step(4);
    EXPECT_EQ(target.FindAffecter(SEnemyStunMineStunAffecter::kName), stun);
    EXPECT_LT(stun->GetRemainingFrames(), left);

    LoadParameters({{u"EnemyStunMine_Bullet_Ex1", 0.0f}});
    DummyEnemy& other = game.AddEnemy(kX + 30.0f, kZ + 128.0f);
    Place<SEnemyStunMine>(false, kX, kZ + 128.0f, Common::TrapLevels{});
    Hold(Fairy(kX + 16.0f, kZ + 128.0f));
    bool seen = false;
    for (int32_t i = 0; i < 6; ++i) {
        game.Step();
        seen = seen || other.FindAffecter(SEnemyStunMineStunAffecter::kName) != nullptr;
    }
    EXPECT_TRUE(seen);
}

}  // namespace
}  // namespace KwM::Game
