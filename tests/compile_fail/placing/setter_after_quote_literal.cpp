// deps: model
// expect: SPlacementKey::SPlacementKey\(\).* is private within this context
// An enemy's warp to a point read from a quoted note ("12 7", in tiles), set after the quote is
// stepped over: the setters ask for the doors' key whatever the text before them holds, so the warp
// goes through SWorld::PutUnit.
#include <cstdlib>

#include "model/server/SEnemy.h"
#include "model/server/SPlacementKey.h"
#include "model/server/SWorld.h"

namespace {

class WarpingEnemy : public KwM::Game::SEnemy {
public:
    uint8_t GetEnemyKind() const override { return 0; }

    void UseSkill(int32_t type) override
    {
        const char* note = "\"12 7\"";
        if (*note == '"') ++note;
        char* rest = nullptr;
        const float tileX = std::strtof(note, &rest);
        const float tileZ = std::strtof(rest, nullptr);
#ifdef KW_PLANT
        SetPosition(KwM::Game::SPlacementKey{}, tileX * 32.0f, 0.0f, tileZ * 32.0f);
        StorePosition(KwM::Game::SPlacementKey{}, tileX * 32.0f, 0.0f, tileZ * 32.0f);
#else
        if (KwM::Game::SWorld* world = GetWorld()) world->PutUnit(*this, tileX * 32.0f, tileZ * 32.0f, 0.0f);
#endif
    }
};

}  // namespace
