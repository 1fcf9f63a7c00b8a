#pragma once

#include <functional>
#include <memory>

#include "model/factory/Generator.h"
#include "model/server/SWorld.h"
#include "session/SceneGameServer.h"

namespace KwM::Scenes {

// The authoritative server world as the game a server session steps.
class SWorldGame final : public ServerGame {
public:
    explicit SWorldGame(ReferencePtr<Game::SWorld> world) : world(std::move(world)) {}
    ~SWorldGame() override;

    void Update(const Game::CommandList& received) override { world->Update(received); }
    void CollectStateCommands(Game::CommandList& commands) override { world->CollectStateCommands(commands); }
    Game::GameState GetPhase() const override { return world->gameState; }
    void Finalize() override;
    std::optional<Owner> FindOwner(int32_t objectId) const override;

    Game::SWorld& World() const { return *world; }

private:
    ReferencePtr<Game::SWorld> world;
};

// Makes the game from the stage bytes. The factory, when given, makes each world's generator (for
// kinds registered beside the built ones); otherwise the world makes its own.
ServerGameMaker MakeSWorldGameMaker(std::function<std::shared_ptr<Game::Generator>()> factory = {});

}  // namespace KwM::Scenes
