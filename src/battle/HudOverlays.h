#pragma once

#include <cstdint>
#include <memory>

#include "battle/ConversationWindow.h"
#include "engine/Layer2D.h"
#include "rts/RTSObject.h"
#include "widgets/SceneInputLayer.h"

namespace KwM::Game {
class Enemy;
}

namespace Kw::Game {

class Battle;
class Minimap;

// The part of the battle's HUD that is not about the heroine: the result (banners, stars, score
// and the way out), the conversation window, the minimap with its marks, and the pause menu and the
// boss cut-in, which the battle lays over the HUD. Every other piece joins the HUD layer given at
// construction, which the battle owns.
class HudOverlays {
public:
    // `hud` owns the overlays; the minimap joins it at once.
    HudOverlays(Battle& battle, eng::Layer2D& hud);

    void ShowWin();
    void ShowLose();
    void ShowResultStar(int32_t positionIndex, bool lit);
    void ShowResultScore(int32_t score);
    void ShowReturnPrompt();

    void AddAlertAt(RTS::Vector2 point);
    void AddMinimapMarker(RTS::Vector2 point);
    void ClearMinimapMarkers();

    std::shared_ptr<Scenes::SceneInputLayer> MakePauseLayer();
    std::shared_ptr<eng::Layer2D> MakeBossCutinLayer(KwM::Game::Enemy& boss);

    // The HUD's per-frame steps: after its objects, the conversation's sounds and music (and the
    // frame count); in its extra drawing, the conversation window.
    void Update();
    void Draw();

    const std::shared_ptr<Minimap>& GetMinimap() const { return minimap_; }
    const ConversationWindow& GetConversationWindow() const { return conversation_; }

private:
    Battle* battle_;
    eng::Layer2D* hud_;
    std::shared_ptr<Minimap> minimap_;
    ConversationWindow conversation_;
    int32_t frame_ = 0;
};

}  // namespace Kw::Game
