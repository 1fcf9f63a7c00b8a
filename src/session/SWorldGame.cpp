#include "session/SWorldGame.h"

#include "model/common/Stage.h"

namespace KwM::Scenes {

SWorldGame::~SWorldGame() { Finalize(); }

void SWorldGame::Finalize()
{
    if (!world->IsFinalized()) world->ResetStageEvents();
}

ServerGameMaker MakeSWorldGameMaker(std::function<std::shared_ptr<Game::Generator>()> factory, bool offline)
{
    return [factory, offline](const std::vector<uint8_t>& bytes, int32_t stageId,
                              Game::Common::StageUserParameter& parameter, std::string& error) -> std::unique_ptr<ServerGame> {
        auto stage = MakeReference<Game::Common::Stage>();
        stage->stageId = stageId;
        if (!stage->Load(bytes)) {
            error = "stage file does not load: " + stage->GetLoadError();
            return nullptr;
        }
        auto world = MakeReference<Game::SWorld>();
        if (factory) world->UseGenerator(factory());
        world->offline = offline;
        if (!world->Initialize(stage.get(), &parameter)) {
            error = "the server world cannot be built for the stage";
            return nullptr;
        }
        return std::make_unique<SWorldGame>(std::move(world));
    };
}

}  // namespace KwM::Scenes
