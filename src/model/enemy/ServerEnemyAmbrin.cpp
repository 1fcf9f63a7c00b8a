#include "model/enemy/ServerEnemyAmbrin.h"

namespace KwM::Enemy {
namespace {

constexpr const char* kPrefix = "EnemySelvanesAmbrin";

}  // namespace

ServerEnemyAmbrin::ServerEnemyAmbrin(int32_t owner, int32_t summonLevel)
    : ServerSummonedAlly(kPrefix, owner, summonLevel),
      drainSpan_(Game::TruncateToInt32(Game::ReadParameter(kPrefix, u"_SlipDamageTimeSpan"))),
      drain_(Game::TruncateToInt32(Game::ReadParameter(kPrefix, u"_SlipDamage")))
{
}

void ServerEnemyAmbrin::Update()
{
    // A span below 1 from data drains on every tick rather than dividing by zero.
    if (Game::IsPeriodTick(age, drainSpan_)) {
        Game::DamageInfo drain;
        drain.attack = drain_;
        Damage(true, ownerPlayerNumber, fieldNumber, drain);
        // The drain that fells it has taken it out of the world.
        if (GetBody() == nullptr) return;
    }
    SEnemy::Update();
}

}  // namespace KwM::Enemy
