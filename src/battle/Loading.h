#pragma once

#include <cstdint>
#include <memory>

#include "engine/Object2DComponent.h"
#include "engine/Scene.h"
#include "widgets/SceneInputLayer.h"

namespace eng {
class Layer2D;
}

namespace KwM::Scenes {
class SceneGameClient;
}

namespace Kw::Game {

class Battle;

// Makes its owner blink: drawn for 31 frames, hidden for 29, starting drawn.
class FlashingComponent : public eng::Object2DComponent {
public:
    static constexpr int32_t kPeriod = 60;
    static constexpr int32_t kLastDrawnFrame = 30;

    void OnUpdate() override;

private:
    int32_t frame_ = 0;
};

// Shown between choosing a stage and playing it, once the session holds the stage's client world:
// a picture of the stage's place, the blinking controls and the stage's hint. It keeps the sessions
// running, tells the server at its 31st frame that this peer has loaded, and changes to the battle:
// online at once, offline in the frame after the player confirms (right click, Enter or pad 7).
class Loading : public eng::Scene {
public:
    // The frame (from 0) at which the finish-loading message goes.
    static constexpr int32_t kFinishLoadingFrame = 30;
    // The key under which the blinking component sits on the controls picture.
    static constexpr const char16_t* kFlashingKey = u"Compoenent";

    // `session` is the process's offline or online session; null when the game did not start.
    explicit Loading(KwM::Scenes::SceneGameClient* session);

    const std::shared_ptr<Battle>& GetBattle() const { return battle_; }
    bool IsConfirmed() const { return confirmed_; }
    int32_t GetFrame() const { return frame_; }

protected:
    void SetUp() override;
    void UpdateBeforeLayers() override;

    // The battle of the session; a test may make its own.
    virtual std::shared_ptr<Battle> MakeBattle();
    // Whether the game is an online one (the process has the online session and no offline one).
    virtual bool IsOnlineGame() const;

private:
    void ShowScreen(eng::Layer2D& layer);
    void ReturnToStageSelect();
    void ChangeToBattle();

    KwM::Scenes::SceneGameClient* session_;
    std::shared_ptr<Battle> battle_;
    std::shared_ptr<Scenes::SceneInputLayer> screen_;
    int32_t frame_ = 0;
    bool hasGame_ = false;
    bool confirmed_ = false;
    bool returning_ = false;
};

}  // namespace Kw::Game
