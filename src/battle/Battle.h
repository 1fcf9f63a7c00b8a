#pragma once

#include <cstdint>
#include <memory>

#include "battle/BattleExits.h"
#include "battle/BattlePreload.h"
#include "battle/DebugCommands.h"
#include "battle/FieldHost.h"
#include "battle/FieldViews.h"
#include "battle/HeroineControl.h"
#include "battle/OpeningInput.h"
#include "battle/StepClock.h"
#include "data/StageResult.h"
#include "engine/Scene.h"
#include "model/client/Tutorial.h"
#include "model/common/GameState.h"
#include "model/common/Listening.h"
#include "model/common/ReferenceObject.h"
#include "model/conversation/Conversation.h"
#include "widgets/SceneInputLayer.h"

namespace eng {
class Layer2D;
}

namespace KwM::Game {
class Enemy;
class Object;
class Player;
class World;
}  // namespace KwM::Game

namespace KwM::Scenes {
class SceneGameClient;
}

namespace Kw::Game {

class BattleHud;
class GameCamera;
class LayerField;

// The scene in which a stage is played, offline and online alike. It shows the session's client
// world on the field layer (a view for every object the world adds) with the HUD above it, and
// drives the game: every frame it runs the fixed steps of 1/60 s that the wall clock asks for (the
// local heroine's movement and aim, then the sessions' updates), reads the command inputs once,
// plays each phase's music, shows the result and leaves for the stage select, the staff roll, the
// online room or the lost-connection scene.
class Battle : public eng::Scene, public FieldHost {
public:
    // From this frame on a lost connection is noticed.
    static constexpr int32_t kFirstConnectionCheckFrame = 121;
    // The chapter whose clear leads to the staff roll.
    static constexpr int32_t kLastChapter = 23;

    // The session is the process's offline or online session that holds the client world.
    explicit Battle(KwM::Scenes::SceneGameClient& session);
    ~Battle() override;

    KwM::Game::World* GetFieldWorld() const override { return world_.get(); }
    int32_t GetLocalPlayerNumber() const override { return localPlayerNumber_; }
    std::shared_ptr<eng::Object2D> FindCharactorView(const KwM::Game::Charactor& charactor) const override;
    void VisitCharactorBars(const std::function<void(const CharactorBar&)>& visit) const override;
    std::shared_ptr<Effect> MakeGroundEffect(const std::u16string& path) const override;

    // Closes an open pause menu and asks the server to resume.
    void ClosePause();

    const std::shared_ptr<LayerField>& GetFieldLayer() const { return field_; }
    const std::shared_ptr<BattleHud>& GetHudLayer() const { return hud_; }
    const std::shared_ptr<Scenes::SceneInputLayer>& GetPauseLayer() const { return pauseLayer_; }
    // The running boss's cut-in, laid over the battle; empty when none runs.
    const std::shared_ptr<eng::Layer2D>& GetCutinLayer() const { return cutinLayer_; }
    const std::shared_ptr<GameCamera>& GetCamera() const { return camera_; }
    // What the conversation window shows.
    const KwM::Game::ConversationView& GetConversationView() const { return conversation_; }
    // The last result the world reported (zeros before one).
    const KwM::Game::Common::StageResult& GetStageResult() const { return result_; }
    bool IsLeaving() const { return leaving_; }
    bool IsDisconnected() const { return disconnected_; }
    int32_t GetFrame() const { return frame_; }
    const DebugCommands& GetDebugCommands() const { return debug_; }
    // The view of a model object (empty for none).
    std::shared_ptr<eng::Object2D> FindView(const KwM::Game::Object& object) const { return views_.Find(object); }
    size_t GetViewCount() const { return views_.Count(); }
    // The input of the local heroine.
    const HeroineControl& GetHeroineControl() const { return heroineControl_; }

    // The clock of the fixed steps; the process's microsecond clock unless a test gives its own.
    void SetStepClock(StepClock clock) { stepClock_ = std::move(clock); }

protected:
    void SetUp() override;
    // Views for the objects the world made before the battle listened.
    void OnActivated() override;
    void UpdateBeforeLayers() override;
    // Stops listening, then ends the offline game or takes the online session back to its room.
    void OnRelease() override;

    // The HUD layer; the battle's own unless a test gives another.
    virtual std::shared_ptr<BattleHud> MakeHudLayer();

private:
    void InstallListeners();
    void StopListening();
    void UpdateSessions();
    void CheckConnection();
    void ReturnToOnlineRoom();
    void ReadPhaseInput();
    void ReadConversationInput();
    void ReadLeaveInput();
    void ReadPauseInput();
    void ShowResult();
    void ForgetEndedCutin();
    void SendDebugCommands();
    void RunSteps(int32_t steps);
    KwM::Game::Player* LocalHeroine() const;
    KwM::Game::Player* SteeredHeroine() const;
    InputDoor::LayerInput FieldInput() const;
    bool IsPlaying() const;
    bool IsOffline() const;
    void LeaveFor(const SceneMaker& maker, const char* what);

    // The world's listeners.
    void OnPhaseChanged();
    void OnObjectAdded(KwM::Game::Object& object);
    void OnObjectRemoved(KwM::Game::Object& object);
    void OnEnemyEscaped(KwM::Game::Enemy& enemy);
    void OnBossCutin(KwM::Game::Enemy* boss);
    void OnPauseRequested();
    void OnStageResult(const KwM::Game::Common::StageResult& result);
    void OnTutorialStateChanged(KwM::TutorialState state);

    KwM::Scenes::SceneGameClient* session_;
    KwM::ReferencePtr<KwM::Game::World> world_;
    KwM::Listening listening_;
    KwM::Game::ConversationView conversation_;
    // How many frames the conversation's line has stood whole, waiting for the player.
    int32_t wholeLineFrames_ = 0;
    BattlePreload preload_;
    std::shared_ptr<LayerField> field_;
    std::shared_ptr<BattleHud> hud_;
    std::shared_ptr<Scenes::SceneInputLayer> pauseLayer_;
    std::shared_ptr<eng::Layer2D> cutinLayer_;
    int32_t cutinBossId_ = -1;  // whose cut-in the layer shows
    std::shared_ptr<GameCamera> camera_;
    FieldViews views_;
    HeroineControl heroineControl_;
    int32_t localPlayerNumber_ = -1;
    bool leaving_ = false;
    bool messageOver_ = false;  // a message box lies over the battle this frame
    bool disconnected_ = false;
    DebugCommands debug_;
    int32_t frame_ = 0;
    int32_t clearedFrames_ = 0;
    int32_t failedFrames_ = 0;
    KwM::Game::Common::StageResult result_;
    StepClock stepClock_;
    // The input of the conversation and the result, opened anew with each phase.
    OpeningInput phaseInput_;
    KwM::Game::GameState inputPhase_ = KwM::Game::kStateNotStarted;
};

}  // namespace Kw::Game
