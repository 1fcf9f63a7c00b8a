#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/client/World.h"
#include "model/demo/StageScene.h"
#include "model/testing/ClientLink.h"

namespace KwM::Game::Testing {

// A server world and the client world of player 0 over the same stage of a data tree, in one
// process, exchanging their batches as the bytes sessions would send: each step the client applies
// what arrived in arrival order, steps, and sends its input; the server ticks with it and every
// sixth tick its state travels back. Demo kinds serve the server, stand-ins the client's heroines
// and enemies without classes of their own.
class LocalGame {
public:
    static constexpr int32_t kMinimapSize = 128;

    // Loads the stage twice (each world holds and changes its own) and builds both worlds with the
    // same setups. IsBuilt() is false, with the reason in LoadError(), when the stage did not load.
    LocalGame(const std::string& dataDirectory, uint32_t stageId, const Demo::SceneSetup& setup = {});
    ~LocalGame();
    LocalGame(const LocalGame&) = delete;
    LocalGame& operator=(const LocalGame&) = delete;

    bool IsBuilt() const { return scene_ != nullptr; }
    const std::string& LoadError() const { return loadError_; }

    // One client step and one server tick.
    void Step();
    // Steps until the condition holds or the limit is reached; whether it held.
    template <class Condition>
    bool StepUntil(Condition condition, int32_t limit)
    {
        for (int32_t step = 0; step < limit; ++step) {
            if (condition()) return true;
            Step();
        }
        return condition();
    }

    World& Client() const { return *client_; }
    SWorld& Server() const { return scene_->World(); }
    Demo::StageScene& Scene() const { return *scene_; }
    // The server batches delivered so far.
    int32_t Delivered() const { return delivered_; }

private:
    ReferencePtr<Common::Stage> serverStage_;
    ReferencePtr<Common::Stage> clientStage_;
    ReferencePtr<Common::StageUserParameter> clientSetups_;
    std::unique_ptr<Demo::StageScene> scene_;
    ReferencePtr<World> client_;
    std::unique_ptr<ClientLink> link_;
    std::vector<CommandList> inbox_;
    std::string loadError_;
    int32_t delivered_ = 0;
};

}  // namespace KwM::Game::Testing
