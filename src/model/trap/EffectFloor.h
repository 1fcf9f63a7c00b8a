#pragma once

#include <string_view>

#include "model/client/Enemy.h"
#include "model/client/Trap.h"
#include "model/client/World.h"
#include "model/common/CollisionGroups.h"

namespace KwM::Trap {

// What the effect floors share on the clients: a floor on its own tile, priced by the rules as its
// server copy is, so that the client's placement test takes the money the server will. Its server
// copy decides what it does to enemies.
class EffectFloor : public Game::Trap {
public:
    // The floor's own tile.
    static constexpr float kArea = 32.0f;

protected:
    explicit EffectFloor(std::string_view prefix);

    // Calls `visit` with each walking enemy-side mirror on the tile (flyers pass over the floor);
    // `visit` must not query the world.
    template <class Visit>
    void ForEachWalker(Visit visit) const
    {
        Game::World* world = GetWorld();
        if (world == nullptr) return;
        for (Game::Object* object :
             world->QueryBox(Game::kQueryBit, Game::kHostileEnemyBit, x, z, kArea, kArea, 0.0f)) {
            if (object == nullptr || object->GetObjectType() != Game::kObjectEnemy) continue;
            auto& enemy = static_cast<Game::Enemy&>(*object);
            if (!enemy.flying) visit(enemy);
        }
    }
};

}  // namespace KwM::Trap
