#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/Layer2D.h"
#include "engine/Scene.h"
#include "menu/FrontEndScenes.h"
#include "online/OnlineLoungeModel.h"
#include "online/OnlineLoungeNews_Layer.h"
#include "online/OnlineLounge_Layer.h"

namespace Kw::Scenes {

// The online lounge: the room list, one overlay slot for the layer that covers it (the connecting
// overlay, also while a room is being entered, or a dialog), and the notices of failures. It starts the online session
// on its 31st frame unless one is there already, and leaves for the room once the session is in one, or for the title.
class OnlineLounge : public eng::Scene {
public:
    // The frame (counted from 0) on which the online session is started.
    static constexpr int32_t kStartFrame = 30;

    void OnClientState(int32_t state);
    void OnConnectionFailed();
    void OnDisconnected();
    void OnEnterRoomFailed();
    void ShowConnectionFailedNotice();
    void ShowJoinFailedNotice();
    void ShowDisconnectedNotice();
    // The session's notices that the lounge shows (the host left the room), one at a time.
    void ShowSessionNotice();
    void ReturnToTitle();
    void OpenCreateRoomDialog();
    void OpenPasswordDialog(int32_t roomIndex);

    const std::shared_ptr<KwM::Scenes::OnlineLoungeModel>& GetModel() const { return model_; }
    const std::shared_ptr<OnlineLounge_Layer>& GetListLayer() const { return list_; }
    const std::shared_ptr<eng::Layer2D>& GetOverlay() const { return overlay_; }

protected:
    void SetUp() override;
    void UpdateAfterLayers() override;

private:
    // The layer covers everything added before it; the previous overlay stays where it is.
    void PutOverlay(std::shared_ptr<eng::Layer2D> layer);
    void DropOverlay();
    std::shared_ptr<OnlineLoungeNews_Layer> ShowNotice(const std::u16string& text, std::function<void()> onClose);
    void LeaveFor(const std::shared_ptr<eng::Scene>& next);

    std::shared_ptr<OnlineLounge_Layer> list_;
    std::shared_ptr<eng::Layer2D> overlay_;
    int32_t frame_ = 0;
    std::shared_ptr<KwM::Scenes::OnlineLoungeModel> model_;
    bool leaving_ = false;
    std::weak_ptr<OnlineLoungeNews_Layer> sessionNotice_;
};

std::shared_ptr<OnlineLounge> MakeOnlineLoungeScene();

// What the lounge changes to once the session is in a room. Until a maker is installed, a plain
// scene stands in for the room.
void SetOnlineRoomMaker(SceneMaker maker);
std::shared_ptr<eng::Scene> MakeOnlineRoomScene();

}  // namespace Kw::Scenes
