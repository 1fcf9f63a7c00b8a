/*
 * Lets a server session step the authoritative world as its game, and builds such games from stage
 * bytes. The maker loads the stage, sets the world's generator and offline flag, and only then
 * initializes it; a failure returns null with the reason in the error text. The finished game
 * holds the world and finalizes it on destruction.
 */
#include "session/SWorldGame.h"

#include "model/server/SPlayer.h"
#include "model/server/STrap.h"
#include "model/stage/Stage.h"

namespace KwM::Scenes {

SWorldGame::~SWorldGame() { Finalize(); }

void SWorldGame::Finalize()
{
    if (!world->IsFinalized()) world->ResetStageEvents();
}

std::optional<ServerGame::Owner> SWorldGame::FindOwner(int32_t objectId) const
{
    if (const Game::SCharactor* character = world->FindCharacterById(objectId)) {
        // Characters are looked up before traps, and one that is not a heroine has no owner. This
        // test must precede the cast to SPlayer.
        if (character->GetObjectType() != Game::kObjectHeroine) return std::nullopt;
        return Owner{Game::kObjectHeroine, static_cast<const Game::SPlayer*>(character)->playerNumber};
    }
    if (const Game::STrap* trap = world->FindTrapById(objectId)) return Owner{Game::kObjectTrap, trap->ownerPlayerNumber};
    return std::nullopt;
}

ServerGameMaker MakeSWorldGameMaker(std::function<std::shared_ptr<Game::Generator>()> factory)
{
    return [factory](const ServerGameStart& start, std::string& error) -> std::unique_ptr<ServerGame> {
        auto stage = MakeReference<Game::Common::Stage>();
        stage->stageId = start.stageId;
        if (!stage->Load(start.stageBytes)) {
            error = "stage file does not load: " + stage->GetLoadError();
            return nullptr;
        }
        auto world = MakeReference<Game::SWorld>();
        if (factory) world->UseGenerator(factory());
        world->offline = start.offline;
        if (!world->Initialize(stage.get(), &start.parameter)) {
            error = "the server world cannot be built for the stage";
            return nullptr;
        }
        return std::make_unique<SWorldGame>(std::move(world));
    };
}

}  // namespace KwM::Scenes
