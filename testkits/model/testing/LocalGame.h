#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/client/World.h"
#include "model/demo/StageScene.h"
#include "model/testing/ClientLink.h"

namespace KwM::Game::Testing {

// Steps a game (anything with Step()) until the condition holds or the limit is reached; whether
// it held.
template <class Game, class Condition>
bool StepUntil(Game& game, Condition condition, int32_t limit)
{
    for (int32_t step = 0; step < limit; ++step) {
        if (condition()) return true;
        game.Step();
    }
    return condition();
}

// A server world and one client world per player over the same stage, in one process, exchanging
// their batches as the bytes sessions would send: each step every client applies what arrived in
// arrival order, steps, and sends its input; the server ticks with all of it, player by player,
// and every sixth tick its state travels back to every client. Stand-ins serve the clients'
// heroines and enemies where a kind has no class of its own.
class LocalGame {
public:
    static constexpr int32_t kMinimapSize = 128;
    // Makes one copy of the stage; it is called once for the server and once per client, since
    // each world holds and changes its own. Null when the stage cannot be made, with the reason.
    using StageMaker = std::function<ReferencePtr<Common::Stage>(std::string* error)>;

    // Over "Stage/Stage<key>.dat" of a data tree, with the tree's number files loaded.
    LocalGame(const std::string& dataDirectory, uint32_t stageId, const Demo::SceneSetup& setup = {});
    // Over stages the maker gives (a generated field, for example); loads no data.
    LocalGame(const StageMaker& makeStage, const Demo::SceneSetup& setup);
    ~LocalGame();
    LocalGame(const LocalGame&) = delete;
    LocalGame& operator=(const LocalGame&) = delete;

    // IsBuilt() is false, with the reason in LoadError(), when a stage could not be made.
    bool IsBuilt() const { return scene_ != nullptr; }
    const std::string& LoadError() const { return loadError_; }

    // One step of every client and one server tick.
    void Step();
    // Steps until the condition holds or the limit is reached; whether it held.
    template <class Condition>
    bool StepUntil(Condition condition, int32_t limit)
    {
        return Testing::StepUntil(*this, condition, limit);
    }

    // The client world of the player (this peer's local player number is the player's).
    World& Client(int32_t player = 0) const { return *clients_[static_cast<size_t>(player)].world; }
    int32_t ClientCount() const { return static_cast<int32_t>(clients_.size()); }
    SWorld& Server() const { return scene_->World(); }
    Demo::StageScene& Scene() const { return *scene_; }
    // The server batches delivered so far, counted once per batch however many clients got it.
    int32_t Delivered() const { return delivered_; }
    // What the player's client sent in the last step, as the server decoded it.
    const CommandList& LastSent(int32_t player = 0) const { return clients_[static_cast<size_t>(player)].lastSent; }

private:
    struct Peer {
        ReferencePtr<Common::Stage> stage;
        ReferencePtr<Common::StageUserParameter> setups;
        ReferencePtr<World> world;
        std::unique_ptr<ClientLink> link;
        CommandList lastSent;
    };

    void Build(const StageMaker& makeStage, const Demo::SceneSetup& setup);

    ReferencePtr<Common::Stage> serverStage_;
    std::unique_ptr<Demo::StageScene> scene_;
    std::vector<Peer> clients_;
    std::vector<CommandList> inbox_;
    std::string loadError_;
    int32_t delivered_ = 0;
};

}  // namespace KwM::Game::Testing
