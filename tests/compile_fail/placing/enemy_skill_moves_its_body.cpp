// deps: model
// expect: no matching function for call to .*RTS::RTSObject::MoveBy\(float, float, bool\) const
// The same blink by the body the enemy hands out: it is handed out to be looked at (const), and its
// movers ask for a door's key besides, so the blink goes through a door (SWorld::Shove, or PutUnit).
#include "model/server/SEnemy.h"
#include "model/server/SWorld.h"

namespace {

class BlinkingEnemy : public KwM::Game::SEnemy {
public:
    uint8_t GetEnemyKind() const override { return 0; }

    void UseSkill(int32_t type) override
    {
#ifdef KW_PLANT
        GetBody()->MoveBy(64.0f * facingX, 64.0f * facingZ, false);
#else
        if (KwM::Game::SWorld* world = GetWorld()) world->Shove(*this, 64.0f * facingX, 64.0f * facingZ);
#endif
    }
};

}  // namespace
