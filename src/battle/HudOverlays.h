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
class BossCutin;
class Minimap;

// The part of the battle's HUD that is not about the heroine: the result (banners, stars, score
// and the way out), the conversation window, the minimap with its marks, the pause menu and the
// boss cut-in. Every piece joins the HUD layer given at construction, which the battle owns.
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

    // One cut-in at a time: a boss that enters while another's cut-in runs gets none.
    void ShowBossCutin(KwM::Game::Enemy& boss);
    std::shared_ptr<Scenes::SceneInputLayer> MakePauseLayer();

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
    std::weak_ptr<BossCutin> cutin_;
    ConversationWindow conversation_;
    int32_t frame_ = 0;
};

}  // namespace Kw::Game
