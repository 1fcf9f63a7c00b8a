// deps: model
// expect: SPlacementKey::SPlacementKey\(\).* is private within this context
// An enemy's skill that blinks it ahead by setting its position: only the world's doors make the
// key the setter asks for, so the blink goes through SWorld::PutUnit, which keeps it off walls,
// pits and the units put down this tick.
#include "model/server/SEnemy.h"
#include "model/server/SPlacementKey.h"
#include "model/server/SWorld.h"

namespace {

class BlinkingEnemy : public KwM::Game::SEnemy {
public:
    uint8_t GetEnemyKind() const override { return 0; }

    void UseSkill(int32_t type) override
    {
        const float aheadX = x + 64.0f * facingX;
        const float aheadZ = z + 64.0f * facingZ;
#ifdef KW_PLANT
        SetPosition(KwM::Game::SPlacementKey{}, aheadX, 0.0f, aheadZ);
#else
        if (KwM::Game::SWorld* world = GetWorld()) world->PutUnit(*this, aheadX, aheadZ, 0.0f);
#endif
    }
};

}  // namespace
