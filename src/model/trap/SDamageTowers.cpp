/*
 * Lets three towers hurt enemies on the server itself. Each constructor reads the base values,
 * ApplyReinforcement raises them in place, and Update hits by executionTimer before handing over
 * to STrap::Update. The heavy fire tower hits at one tick of its cycle, the other two in pulses
 * over a duration.
 */
#include "model/trap/SDamageTowers.h"

#include "model/server/BulletParameter.h"
#include "model/trap/TrapReinforcement.h"

namespace KwM::Trap {
namespace {

constexpr uint8_t kActing = 3;
constexpr uint8_t kCooling = 8;

// 5 % more per first level, the float kept.
float RaisedAttack(float attack, int32_t level)
{
    // An attack of 50 at level 3 becomes 57.5.
    return level > 0 ? static_cast<float>(attack * (1.0 + 0.05 * level)) : attack;
}

// 60 ticks off per second level, then the reset-speed upgrade.
int32_t TowerCoolTime(int32_t coolTime, int32_t level, const Game::Common::CommonUpgrades& upgrades)
{
    // The levels come off before the upgrade applies: 600 ticks at level 2 enter
    // ResetSpeedCoolTime as 480.
    return ResetSpeedCoolTime(Truncate(coolTime - 60.0 * level), upgrades);
}

}  // namespace

SHeavyFireTower::SHeavyFireTower() : STower("HeavyFireTower")
{
    attack = Game::ReadParameter("HeavyFireTower", u"_Attack");
    executingDelay = kExecutingDelay;
}

void SHeavyFireTower::ApplyReinforcement(const Game::Common::CommonUpgrades& upgrades, const Game::Common::TrapLevels& levels)
{
    // Works on the current value, so a second call would raise the attack again; slowTime below is
    // set afresh instead.
    attack = RaisedAttack(attack, levels[0]);
    coolTime = TowerCoolTime(coolTime, levels[1], upgrades);
    slowTime = 30 * levels[2];
}

void SHeavyFireTower::Update()
{
    if (executionTimer == 0) {
        // Whatever stands there now, trap units and flyers too, whether or not its trigger stayed.
        for (Game::SEnemy* target : InSquare(kReach)) {
            Hit(*target, attack, kBulletKind);
            Slow(*target, kSlowName, slowTime);
        }
        SetActionState(kActing);
    }
    STrap::Update();
}

SDoTTower::SDoTTower() : STower("DoTTower")
{
    attack = Game::ReadParameter("DoTTower", u"_Attack");
    activeDuration = Game::TruncateToInt32(Game::ReadParameter("DoTTower", u"_Duration"));
    executingDelay = kExecutingDelay;
}

void SDoTTower::ApplyReinforcement(const Game::Common::CommonUpgrades& upgrades, const Game::Common::TrapLevels& levels)
{
    attack = RaisedAttack(attack, levels[0]);
    coolTime = TowerCoolTime(coolTime, levels[1], upgrades);
    slowTime = 30 * levels[2];
    activeDuration = UpgradedDuration(activeDuration, upgrades);
}

void SDoTTower::Update()
{
    // A duration of 60 hits at 0, 15, 30 and 45, but not at 60. The lower bound matters because
    // -15 % 15 is 0 too.
    if (executionTimer >= 0 && executionTimer < activeDuration && executionTimer % kPulse == 0) {
        for (Game::SEnemy* target : InSquare(kReach)) {
            Hit(*target, attack, kBulletKind);
            Slow(*target, kSlowName, slowTime);
        }
        SetActionState(kActing);
    } else if (executionTimer > activeDuration) {
        // Starts one tick past the duration; when the timer equals it, neither branch runs and the
        // acting state stays.
        SetActionState(kCooling);
    }
    STrap::Update();
}

SFlameTower::SFlameTower() : STower("FlameTower")
{
    attack = Game::ReadParameter("FlameTower", u"_Attack");
    burnDuration = Game::ReadParameter("FlameTower", u"_Duration");
    executingDelay = Game::TruncateToInt32(Game::ReadParameter("FlameTower", u"_ExecutingDelay"));
}

void SFlameTower::ApplyReinforcement(const Game::Common::CommonUpgrades& upgrades, const Game::Common::TrapLevels& levels)
{
    attack = RaisedAttack(attack, levels[0]);
    coolTime = TowerCoolTime(coolTime, levels[1], upgrades);
    if (levels[2] > 0) burnDuration = static_cast<float>(burnDuration * (1.0 + 0.1 * levels[2]));
    // The two bonuses multiply: 100 ticks at level 2 make 120, and five duration upgrades then
    // make 132.
    if (upgrades[kDurationUp] > 0) burnDuration = static_cast<float>(burnDuration * (1.0 + 0.02 * upgrades[kDurationUp]));
}

void SFlameTower::Update()
{
    // The duration stays a float here, so a fraction counts: 45.5 still allows the pulse at 45,
    // where 45 would not.
    if (executionTimer >= 0 && executionTimer < burnDuration && executionTimer % kPulse == 0) {
        for (Game::SEnemy* target : InStrip(kRange)) Hit(*target, attack, kBulletKind);
        SetActionState(kActing);
    } else if (executionTimer > burnDuration) {
        SetActionState(kCooling);
    }
    STrap::Update();
}

}  // namespace KwM::Trap
