#include "model/enemy/SEnemyKestrin.h"

#include <algorithm>
#include <cmath>

#include "model/server/SWorld.h"

namespace KwM::Enemy {

void SEnemyKestrinBulletSub1::Update()
{
    if (!dashed) Dash();
    SEnemySkillBullet::Update();
}

void SEnemyKestrinBulletSub1::Dash()
{
    dashed = true;
    const float startX = owner_->x;
    const float startZ = owner_->z;
    Game::SWorld* world = GetWorld();
    const Game::Common::Stage* stage = world != nullptr ? world->GetStage() : nullptr;
    if (owner_->GetBody() == nullptr || stage == nullptr) {
        length = 0.0f;
        return;
    }
    const float right = static_cast<float>(stage->gridWidth) * Game::SWorld::kTileSize;
    const float bottom = static_cast<float>(stage->gridHeight) * Game::SWorld::kTileSize;
    // No step beyond the field's diagonal can land, so a huge length costs no more queries.
    const int32_t reach = static_cast<int32_t>(std::hypot(right, bottom) / kStep) + 1;
    const int32_t steps = std::min(Game::TruncateToInt32(length * 0.25f), reach);
    float landingX = startX;
    float landingZ = startZ;
    for (int32_t step = 1; step <= steps; ++step) {
        const float pointX = startX + owner_->facingX * kStep * static_cast<float>(step);
        const float pointZ = startZ + owner_->facingZ * kStep * static_cast<float>(step);
        // The dash may cross a pit but never ends over one: she lands where she can stand, as every
        // point the world puts a walker on, rather than falling to her death by her own blade.
        if (!world->CanStandAt(pointX, pointZ, owner_->flying)) continue;
        // Her own body blocks the points it covers: the query leaves nobody out.
        if (world->IsFreeFor(pointX, pointZ, owner_.get())) {
            landingX = pointX;
            landingZ = pointZ;
        }
    }
    // A landing the world will not take (another unit put there this tick) leaves her where she was.
    const bool moves = (landingX != startX || landingZ != startZ) && world->PutUnit(*owner_, landingX, landingZ, 0.0f);
    length = moves ? std::hypot(landingX - startX, landingZ - startZ) : 0.0f;
}

void SEnemyKestrin::UseSkill(int32_t type)
{
    if (type != kSkill) return;
    const Game::BulletParameter& set = bullets[kSkill];
    auto blade = MakeReference<SEnemyKestrinBulletSub1>(*this);
    blade->lifetime = Game::TruncateToInt32(set.existingTime);
    blade->attack = set.attack * attackFactor;
    blade->targetSide = Game::ServerBullet::kEnemiesSide;
    blade->width = set.width;
    blade->length = set.height;
    blade->maxHits = SEnemyKestrinBulletSub1::kHits;
    Launch(*blade, set);
}

}  // namespace KwM::Enemy
