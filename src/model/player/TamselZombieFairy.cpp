#include "model/player/TamselZombieFairy.h"

#include "model/enemy/ServerEnemy.h"

namespace KwM::Player {
namespace {

// The fairy's server class until the enemy kinds have their own: a plain fighter of the kind's
// values that stays through a preparation, drops nothing, holds no wave, and keeps the strength it
// was raised with when a spawn gives it its level.
class ZombieFairy : public Enemy::ServerEnemy {
public:
    explicit ZombieFairy(int32_t strength) : ServerEnemy("EnemyZombieFairy")
    {
        hp = maxHp = static_cast<float>((strength * 0.1 + 1.0) * maxHp);
        vanishesAtPreparation = false;
        dropsItems = false;
        countsForWave = false;
    }
    uint8_t GetEnemyKind() const override { return 46; }
    void SetLevel(int32_t value) override { Game::SEnemy::SetLevel(value); }
};

}  // namespace

ReferencePtr<Game::SEnemy> MakeZombieFairy(int32_t strength)
{
    return MakeReference<ZombieFairy>(strength);
}

}  // namespace KwM::Player
