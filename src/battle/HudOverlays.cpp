/*
 * Creates the HUD pieces that are not tied to the heroine and forwards calls to them. The minimap
 * and the conversation window last as long as this object, while banners, stars, the score and the
 * prompt are made on request and handed to the HUD layer without a reference kept here. Update
 * advances the conversation and the frame count, and Draw only reads them.
 */
#include "battle/HudOverlays.h"

#include "battle/Battle.h"
#include "battle/BossCutinLayer.h"
#include "battle/GameResultScore_UI.h"
#include "battle/GameResultStar_UI.h"
#include "battle/LoseUI.h"
#include "battle/Minimap.h"
#include "battle/PauseLayer.h"
#include "battle/Return_UI.h"
#include "battle/WinUI.h"
#include "model/client/Minimap.h"
#include "model/client/World.h"

namespace Kw::Game {

HudOverlays::HudOverlays(Battle& battle, eng::Layer2D& hud) : battle_(&battle), hud_(&hud)
{
    minimap_ = std::make_shared<Minimap>(
        [this]() -> const KwM::Game::Minimap* {
            const KwM::Game::World* world = battle_->GetFieldWorld();
            return world != nullptr ? world->minimap.get() : nullptr;
        },
        hud);
    hud_->AddObject(minimap_);
}

void HudOverlays::ShowWin()
{
    // Nothing checks for an earlier banner, so a second call adds a second one.
    hud_->AddObject(std::make_shared<WinUI>());
}

void HudOverlays::ShowLose()
{
    hud_->AddObject(std::make_shared<LoseUI>());
}

void HudOverlays::ShowResultStar(int32_t positionIndex, bool lit)
{
    hud_->AddObject(std::make_shared<GameResultStar_UI>(positionIndex, lit));
}

void HudOverlays::ShowResultScore(int32_t score)
{
    hud_->AddObject(std::make_shared<GameResultScore_UI>(score));
}

void HudOverlays::ShowReturnPrompt()
{
    hud_->AddObject(std::make_shared<Return_UI>());
}

void HudOverlays::AddAlertAt(RTS::Vector2 point)
{
    minimap_->AddAlertAt(point);
}

void HudOverlays::AddMinimapMarker(RTS::Vector2 point)
{
    minimap_->AddMarker(point);
}

void HudOverlays::ClearMinimapMarkers()
{
    minimap_->ClearMarkers();
}

std::shared_ptr<Scenes::SceneInputLayer> HudOverlays::MakePauseLayer()
{
    // The new layer is only returned, not added to a scene; that is left to the caller.
    return std::make_shared<PauseLayer>(*battle_);
}

std::shared_ptr<eng::Layer2D> HudOverlays::MakeBossCutinLayer(KwM::Game::Enemy& boss)
{
    return std::make_shared<BossCutinLayer>(*battle_, boss);
}

void HudOverlays::Update()
{
    conversation_.Play(battle_->GetConversationView());
    ++frame_;
}

void HudOverlays::Draw()
{
    // The count moves only in Update, so repeated drawing without an update passes the same frame.
    conversation_.Draw(*hud_, battle_->GetConversationView(), frame_);
}

}  // namespace Kw::Game
