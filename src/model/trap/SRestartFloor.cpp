#include "model/trap/SRestartFloor.h"

#include "model/command/ServerCommands.h"
#include "model/server/BulletParameter.h"
#include "model/server/SWorld.h"
#include "model/trap/TrapReinforcement.h"

namespace KwM::Trap {
namespace {

constexpr uint8_t kSending = 3;
constexpr uint8_t kWaiting = 8;

}  // namespace

SRestartFloor::SRestartFloor() : SEffectFloor(kPrefix)
{
    coolTime = Game::TruncateToInt32(Game::ReadParameter(kPrefix, u"_CoolTime"));
    executingDelay = kExecutingDelay;
    triggerTimer = 1;
    executionTimer = 1;
    SetActionState(kWaiting);
}

void SRestartFloor::ApplyReinforcement(const Game::Common::CommonUpgrades& upgrades, const Game::Common::TrapLevels& levels)
{
    SEffectFloor::ApplyReinforcement(upgrades, levels);
    if (levels[0] > 0) damage = 10 * levels[0];
    if (levels[2] > 0) killChance = static_cast<float>(0.05 * levels[2]);
}

void SRestartFloor::Update()
{
    if (executionTimer == 0) {
        for (Game::SEnemy* walker : Walkers(false)) {
            const bool kills = Draw(killChance) && !walker->isBoss;
            Hit(*walker, kills ? kKillingDamage : damage, 0);
            // Warp moves it (to the nearest free point of its entry) and tells the clients; with no
            // room there it stays, and the clients count no return.
            if (!walker->Warp(walker->spawnX, walker->spawnZ)) continue;
            GetWorld()->Queue<Game::Command_S2C_Achievement>().achievementNumber = kAchievement;
        }
        SetActionState(kSending);
    }
    STrap::Update();
}

void SRestartFloor::ResetCycle()
{
    SetActionState(kResting);
    STrap::ResetCycle();
}

}  // namespace KwM::Trap
