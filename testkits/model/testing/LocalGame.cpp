/*
 * Builds a server scene and its client worlds over separately made stages, then runs them in turn
 * through an inbox of server batches. Build makes every stage before it creates the scene, so a
 * stage that fails leaves scene_ null and clients_ empty. Step needs a finished build: it empties
 * the inbox into the clients, steps them and ticks the server with their joined commands. A batch
 * queued after that tick is applied at the start of the next Step.
 */
#include "model/testing/LocalGame.h"

#include "model/testing/StandInKinds.h"

namespace KwM::Game::Testing {

LocalGame::LocalGame(const std::string& dataDirectory, uint32_t stageId, const Demo::SceneSetup& setup)
{
    Demo::LoadDemoParameters(dataDirectory);
    const auto id = static_cast<int32_t>(stageId);
    Build([&](std::string* error) { return Demo::LoadStage(dataDirectory, id, error); }, setup);
}

LocalGame::LocalGame(const StageMaker& makeStage, const Demo::SceneSetup& setup)
{
    Build(makeStage, setup);
}

void LocalGame::Build(const StageMaker& makeStage, const Demo::SceneSetup& setup)
{
    serverStage_ = makeStage(&loadError_);
    if (!serverStage_) return;
    std::vector<Peer> clients(static_cast<size_t>(setup.players));
    for (Peer& client : clients) {
        client.stage = makeStage(&loadError_);
        if (!client.stage) return;
    }
    scene_ = std::make_unique<Demo::StageScene>(*serverStage_, setup);
    const Common::StageUserParameter& serverSetups = scene_->Setups();
    for (size_t player = 0; player < clients.size(); ++player) {
        Peer& client = clients[player];
        client.setups = MakeReference<Common::StageUserParameter>();
        client.setups->difficulty = serverSetups.difficulty;
        client.setups->clearedBefore = serverSetups.clearedBefore;
        client.setups->setups = serverSetups.setups;
        client.world = MakeReference<World>();
        // With seed 100, players 0 and 1 get seeds 100 and 101.
        client.world->random.Seed(setup.seed + static_cast<uint32_t>(player));  // repeatable spreads
        client.world->online = !setup.offline;
        client.world->Initialize(client.stage.get(), client.setups.get(), kMinimapSize, kMinimapSize,
                                 static_cast<int32_t>(player));
        RegisterStandInKinds(*client.world->GetGenerator());
        client.link = std::make_unique<ClientLink>(*client.world);
    }
    clients_ = std::move(clients);
}

LocalGame::~LocalGame()
{
    // The worlds are shut down while their stages, setups and links still exist.
    for (Peer& client : clients_) {
        if (client.world) client.world->Shutdown();
    }
}

void LocalGame::Step()
{
    for (const CommandList& batch : inbox_) {
        bool arrived = false;
        // Deliver stands before the || so that a batch one client has taken still reaches the
        // others.
        for (Peer& client : clients_) arrived = client.link->Deliver(batch) || arrived;
        if (arrived) ++delivered_;
    }
    inbox_.clear();
    CommandList received;
    for (Peer& client : clients_) {
        client.lastSent = client.link->StepAndCollect();
        received.insert(received.end(), client.lastSent.begin(), client.lastSent.end());
    }
    scene_->Tick(received);
    if (scene_->Ticks() % Demo::StageScene::kStateInterval == 0) inbox_.push_back(scene_->LastBatch());
}

}  // namespace KwM::Game::Testing
