#pragma once

#include <cstdint>
#include <vector>

#include "model/common/CollisionGroups.h"
#include "model/enemy/SEnemyBosses.h"
#include "model/server/BulletParameter.h"
#include "model/server/STrap.h"
#include "model/server/SWorld.h"
#include "model/trap/TrapEffects.h"

namespace KwM::Enemy {

// A skill zone that damages nothing and lives out its lifetime, holding back every trap its circle
// covers: each tick it gives such a trap the effect `Affecter` for the next five of the trap's
// updates (renewing the one it holds). Towers and barricades are covered too; summoners are not.
template <uint8_t Kind, class Affecter>
class TrapHoldingZone : public SEnemySkillBullet<Kind> {
public:
    static constexpr int32_t kHeldFrames = 5;

    TrapHoldingZone()
    {
        this->maxHits = 0;
        this->finishAtMaxHits = false;
    }

    // The set's lifetime and Radius, on the enemies' side; its attack is never dealt.
    void TakeSet(const Game::BulletParameter& set, float attack)
    {
        this->lifetime = Game::TruncateToInt32(set.existingTime);
        this->attack = attack;
        this->radius = set.radius;
        this->targetSide = Game::ServerBullet::kEnemiesSide;
    }

    void Update() override
    {
        if (Game::SWorld* world = this->GetWorld()) {
            // Copied: adding an effect may query the world again.
            const std::vector<Game::SObject*> covered =
                world->QueryObjects(Game::kTrapBit, Game::kTrapBit, this->x, this->z, this->radius);
            for (Game::SObject* object : covered) {
                if (object == nullptr || object->GetObjectType() != Game::kObjectTrap) continue;
                Trap::RenewOrAdd(static_cast<Game::STrap&>(*object), Affecter::kName, kHeldFrames,
                                 [] { return MakeReference<Affecter>(); });
            }
        }
        Game::ServerBullet::Update();
    }
};

}  // namespace KwM::Enemy
