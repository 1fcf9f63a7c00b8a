#include "model/player/SPlayerHalvessa.h"

#include <algorithm>
#include <cmath>

#include "model/player/LevelScale.h"
#include "model/server/SEnemy.h"
#include "model/server/SWorld.h"

namespace KwM::Player {

SPlayerHalvessaBulletSub1::SPlayerHalvessaBulletSub1(const Game::BulletParameter& set, int32_t level)
    : fullWidth_(set.width), fullLength_(set.height), growthTime_(set.ex1), push_(set.ex2 * SkillScale(level))
{
    lifetime = Game::TruncateToInt32(set.existingTime);
    attack = set.attack * SkillScale(level);
    maxHits = kMaxHits;
}

void SPlayerHalvessaBulletSub1::Update()
{
    const auto grown = static_cast<float>(age);
    const float share = growthTime_ <= grown ? 1.0f : grown / growthTime_;
    width = fullWidth_ * share;
    length = fullLength_ * share;
    ServerBullet::Update();
}

void SPlayerHalvessaBulletSub1::OnHit(Game::SCharactor& character)
{
    if (character.GetObjectType() != Game::kObjectEnemy) return;
    // Away from the centre of the rectangle as it stands on the ground.
    const float dx = character.x - (x + directionX * forwardOffset);
    const float dz = character.z - (z + directionZ * forwardOffset);
    const float distance = std::hypot(dx, dz);
    // An enemy on the very centre has no way out to be pushed along.
    if (distance == 0.0f) return;
    auto& enemy = static_cast<Game::SEnemy&>(character);
    enemy.knockBackX = dx / distance * push_;
    enemy.knockBackZ = dz / distance * push_;
}

SPlayerHalvessaBulletSub2::SPlayerHalvessaBulletSub2(const Game::BulletParameter& set, int32_t level)
{
    lifetime = Game::TruncateToInt32(set.existingTime);
    attack = set.attack * SkillScale(level);
    width = set.width;
    length = set.height;
    maxHits = kMaxHits;
    // An interval below one tick from data re-hits on every tick instead of dividing by zero.
    interval = std::max(Game::TruncateToInt32(set.ex1), 1);
}

SPlayerHalvessaBulletSpell::SPlayerHalvessaBulletSpell(const Game::BulletParameter& set, int32_t level)
    : mpPerHit_(set.ex2)
{
    lifetime = Game::TruncateToInt32(set.existingTime);
    attack = set.attack * SkillScale(level);
    radius = set.radius;
    maxHits = kMaxHits;
    interval = BeamInterval(set.ex1);
}

void SPlayerHalvessaBulletSpell::OnHit(Game::SCharactor&)
{
    Game::SPlayer* halvessa = GetWorld() != nullptr ? GetWorld()->FindObjectByOwner(attacker, fieldNumber) : nullptr;
    if (halvessa == nullptr) return;
    halvessa->mp = std::min(halvessa->mp + mpPerHit_, halvessa->maxMp);
}

}  // namespace KwM::Player
