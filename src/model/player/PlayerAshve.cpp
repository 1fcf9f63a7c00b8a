/*
 * Builds Ashve's client side: her aim guides, her normal shot, the mirror of her blast and her
 * power-up effect.
 */
#include "model/player/PlayerAshve.h"

#include "model/client/Player.h"
#include "model/client/World.h"

namespace KwM::Player {
namespace {

constexpr float kPowerUpGuideRadius = 32.0f;

Game::BulletParameter LoadSet(const char* key)
{
    Game::BulletParameter set;
    set.Load(key);
    return set;
}

}  // namespace

PlayerAshveBulletSub1::PlayerAshveBulletSub1()
{
    lifetime = Game::TruncateToInt32(LoadSet("PlayerAshve_Bullet_Sub1").existingTime);
    maximumHits = 100;
}

void PlayerAshveBulletSub1::Update()
{
    const Game::World* world = GetWorld();
    // Without a setup for the owner's number, only the base update runs and the ClientBullet step
    // is left out.
    if (world != nullptr && world->GetSetup(ownerPlayerNumber) != nullptr) {
        ClientBullet::Update();
    } else {
        ClientBaseBullet::Update();
    }
}

PlayerAshveSub2Affecter::PlayerAshveSub2Affecter()
{
    // Both bonuses are read once here, so each Apply adds the same amounts without loading the set
    // again.
    const Game::BulletParameter set = LoadSet("PlayerAshve_Bullet_Sub2");
    attackBonus_ = set.attack;
    speedBonus_ = set.speed;
    remainingFrames = kUntilRemoved;
    objectAffecterType = kObjectType;
}

void PlayerAshveSub2Affecter::Apply(Game::Charactor& character)
{
    auto* heroine = dynamic_cast<Game::Player*>(&character);
    // Characters other than a Player pass through unchanged.
    if (heroine == nullptr) return;
    heroine->attackFactor += attackBonus_;
    heroine->currentSpeed += speedBonus_;
}

PlayerAshve::PlayerAshve() : ClientHeroine("PlayerAshve")
{
    MarkCircle(1);
    // The radius is a fixed 32 here, so changing her Sub2 set does not resize this guide.
    aimGuides[2] = {.shape = Game::AimGuide::kCircle, .forwardDistance = 0.0f, .radius = kPowerUpGuideRadius};
    MarkCircle(3);
}

Game::ClientBullet* PlayerAshve::CreateBullet(int32_t type, int32_t level)
{
    return type == 0 ? new PlayerAshveBullet(Set(0), level, attackFactor) : nullptr;
}

}  // namespace KwM::Player
