#pragma once

#include <memory>

#include "engine/Scene.h"
#include "menu/FrontEndScenes.h"
#include "online/OnlineRoom_Layer.h"
#include "session/OnlineRoomModel.h"

namespace Kw::Scenes {

// The scene of an online room: it shows the online session's room model through the room layer,
// drives the model every frame and turns the model's callbacks into sounds and scene changes: to
// the loading scene when the game starts, to the lounge when the player leaves or the host has
// left, and to the lost-connection scene when the connection is lost. The online session exists
// and is in a room whenever the scene is made; the scene never makes it, and deletes it only once
// it is lost (the model has closed it then).
class OnlineRoom : public eng::Scene {
public:
    const std::shared_ptr<KwM::Scenes::OnlineRoomModel>& GetModel() const { return model_; }
    const std::shared_ptr<OnlineRoom_Layer>& GetLayer() const { return layer_; }

protected:
    void SetUp() override;
    void UpdateAfterLayers() override;
    void OnLeave() override;

private:
    void ListenToModel();
    void StartGame();
    void ReturnToLounge();
    void OnConnectionLost();
    void EndLostSession();
    void OnHostLeft();
    // The session's notices that a room shows (a start that failed), one message box at a time,
    // while the room stays: one that is leaving leaves them to the next screen.
    void ShowSessionNotice();

    std::shared_ptr<KwM::Scenes::OnlineRoomModel> model_;
    std::shared_ptr<OnlineRoom_Layer> layer_;
    KwM::Listening listening_;
    bool connectionLost_ = false;
    bool leaving_ = false;
};

// The ping of the countdown and of every chat line. It uses nothing of the room scene, so it may
// stay installed on a model after the scene has gone.
void PlayRoomPing();

// Makes a new room scene: for the lounge once the session has entered a room, and for the battle
// when an online game returns its players to their room.
SceneMaker OnlineRoomMaker();

// The lost-connection scene of the room and of an online game: it says that the room service
// stopped where the service said so, rather than blaming the network or the other player.
std::shared_ptr<eng::Scene> MakeLostConnectionScene();

}  // namespace Kw::Scenes
