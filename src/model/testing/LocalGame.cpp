/*
 * Runs a server scene and a client world in lockstep within one process. The client's collected
 * input goes straight into the server's tick, while server batches wait in an inbox until the next
 * step.
 */
#include "model/testing/LocalGame.h"

#include "model/testing/StandInKinds.h"

namespace KwM::Game::Testing {

LocalGame::LocalGame(const std::string& dataDirectory, uint32_t stageId, const Demo::SceneSetup& setup)
{
    const auto id = static_cast<int32_t>(stageId);
    serverStage_ = Demo::LoadStage(dataDirectory, id, &loadError_);
    clientStage_ = Demo::LoadStage(dataDirectory, id, &loadError_);
    // Leaves scene_ null, which is what IsBuilt tests; client_ stays null too, hence the check in
    // the destructor.
    if (!serverStage_ || !clientStage_) return;
    Demo::LoadDemoParameters(dataDirectory);
    scene_ = std::make_unique<Demo::StageScene>(*serverStage_, setup);
    const Common::StageUserParameter& serverSetups = scene_->Setups();
    // The client gets a setup object of its own, so the worlds share no mutable setup.
    clientSetups_ = MakeReference<Common::StageUserParameter>();
    clientSetups_->difficulty = serverSetups.difficulty;
    clientSetups_->clearedBefore = serverSetups.clearedBefore;
    clientSetups_->setups = serverSetups.setups;
    client_ = MakeReference<World>();
    client_->online = !setup.offline;
    client_->Initialize(clientStage_.get(), clientSetups_.get(), kMinimapSize, kMinimapSize, 0);
    RegisterStandInKinds(*client_->GetGenerator());
    link_ = std::make_unique<ClientLink>(*client_);
}

LocalGame::~LocalGame()
{
    if (client_) client_->Shutdown();
}

void LocalGame::Step()
{
    for (const CommandList& batch : inbox_) {
        if (link_->Deliver(batch)) ++delivered_;
    }
    inbox_.clear();
    scene_->Tick(link_->StepAndCollect());
    // Queued after the tick, so the client applies this batch at the start of the next Step.
    if (scene_->Ticks() % Demo::StageScene::kStateInterval == 0) inbox_.push_back(scene_->LastBatch());
}

}  // namespace KwM::Game::Testing
