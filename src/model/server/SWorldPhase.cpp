// The phases of a game and the shared counters that objects change through the world: life,
// money and defeats, with the stage result and the achievements they lead to.

#include <algorithm>
#include <cmath>
#include <limits>

#include "model/command/ServerCommands.h"
#include "model/server/SEnemy.h"
#include "model/server/SPlayer.h"
#include "model/server/STrap.h"
#include "model/server/SWorld.h"

namespace KwM::Game {
namespace {

constexpr int32_t kAchievementNoTrap = 9;
constexpr int32_t kAchievementNoDamage = 13;
constexpr int32_t kNoDamageChapter = 23;

}  // namespace

void SWorld::SetState(GameState state)
{
    // Setting the current state again does nothing, so entry work such as the stage result is not
    // repeated, and a finalized world takes no further state.
    if (state == gameState || finalized) return;
    gameState = state;
    InvalidateEnemyPaths();
    bossWatch = false;
    bossCountdown = -1;
    // Objects are told after gameState has changed but before the entry work below, so their hook
    // still sees the enemies and HP as the old phase left them.
    for (const auto& field : fields) field->ForEachObject([](SObject& object) { object.OnStateChanged(); });

    switch (state) {
    case kStatePreparation: EnterPreparation(); break;
    case kStateWave:
        GetField(0)->ForEach(kObjectTrap, [](SObject& object) { static_cast<STrap&>(object).ResetCycle(); });
        break;
    case kStateCleared:
    case kStateFailed: EnterEnd(state); break;
    case kStateReturned: returned = true; break;
    default: break;
    }
}

void SWorld::EnterPreparation()
{
    shield = shieldPerWave;
    for (const auto& field : fields) {
        field->ForEach(kObjectHeroine, [](SObject& object) {
            auto& heroine = static_cast<SPlayer&>(object);
            heroine.hp = heroine.maxHp;
            // Only heroines who regenerate MP get it refilled; for the others the MP carries over
            // from the wave.
            if (heroine.mpRegeneration > 0.0f) heroine.mp = heroine.maxMp;
        });
        field->ForEach(kObjectEnemy, [](SObject& object) {
            auto& enemy = static_cast<SEnemy&>(object);
            if (!enemy.vanishesAtPreparation) return;
            DamageInfo info;
            info.attack = static_cast<int32_t>(enemy.hp);
            enemy.Damage(true, -1, 0, info);
        });
    }
}

void SWorld::EnterEnd(GameState state)
{
    if (state == kStateCleared) {
        cleared = true;
        rank = RateStage(GetField(0)->life, stage->GetCurrentDifficulty().maxLife);
        if (noTrapPlaced) Queue<Command_S2C_Achievement>().achievementNumber = kAchievementNoTrap;
        // The stage id packs the chapter in bits 8 to 15 and the difficulty in the low byte:
        // 0x1702 gives chapter 23, difficulty 2.
        const int32_t chapter = (stage->stageId >> 8) & 0xff;
        const int32_t difficulty = stage->stageId & 0xff;
        if (noDamage && chapter == kNoDamageChapter && difficulty == 0) {
            Queue<Command_S2C_Achievement>().achievementNumber = kAchievementNoDamage;
        }
    }
    auto& result = Queue<Command_S2C_DetermineStageResult>();
    result.cleared = cleared;
    result.score = score;
    result.rank = rank;
    result.elapsedTicks = tickCount;
    for (const auto& field : fields) {
        field->ForEach(kObjectEnemy, [&](SObject& object) { RemoveObject(&object, object.fieldNumber); });
    }
}

int32_t SWorld::RateStage(int32_t life, int32_t maxLife)
{
    // The limits are cut to whole numbers: with a maxLife of 18 they are 16 and 10, so a life of
    // 16 earns 3, 15 earns 2 and 9 earns 1.
    if (life >= static_cast<int32_t>(std::trunc(0.9 * maxLife))) return 3;
    if (life >= static_cast<int32_t>(std::trunc(0.6 * maxLife))) return 2;
    return 1;
}

void SWorld::AddLife(int32_t amount)
{
    // Life changes only during a wave, so hits that land after the stage has ended cannot fail it
    // again.
    if (returned || gameState != kStateWave) return;
    Field* field = GetField(0);
    if (field == nullptr) return;
    if (amount < 0) {
        // The shield absorbs a loss first: shield 3 and amount -5 leave shield 0 and a loss of 2,
        // while amount -2 leaves shield 1 and no loss.
        const int64_t throughShield = static_cast<int64_t>(shield) + amount;
        shield = static_cast<int32_t>(std::max<int64_t>(throughShield, 0));
        amount = static_cast<int32_t>(std::min<int64_t>(throughShield, 0));
    }
    // The sum is made in 64 bits, so a large gain is clamped instead of overflowing.
    const int64_t life = static_cast<int64_t>(field->life) + amount;
    field->life = static_cast<int32_t>(std::clamp<int64_t>(life, 0, std::numeric_limits<int32_t>::max()));
    if (field->life < 1) {
        field->life = 0;
        SetState(kStateFailed);
    }
}

}  // namespace KwM::Game
