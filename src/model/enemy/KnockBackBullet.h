#pragma once

#include "model/command/ServerCommands.h"
#include "model/server/SCharactor.h"
#include "model/server/SWorld.h"
#include "model/server/ServerBullet.h"

namespace KwM::Enemy {

// A skill bullet that pushes what it hits along its direction by its strength. The server only
// tells the clients; the heroine's own client moves her, and other characters stay where they are.
class KnockBackBullet : public Game::ServerBullet {
public:
    void OnHit(Game::SCharactor& character) override
    {
        Game::SWorld* world = GetWorld();
        if (world == nullptr) return;
        auto& push = world->Queue<Game::Command_S2C_KnockBack>();
        push.objectId = character.objectId;
        push.knockBackX = directionX * strength;
        push.knockBackY = directionZ * strength;
    }

    float strength = 0.0f;
};

}  // namespace KwM::Enemy
