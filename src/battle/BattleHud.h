#pragma once

#include <cstdint>
#include <memory>

#include "rts/RTSObject.h"
#include "widgets/SceneInputLayer.h"

namespace KwM::Game {
class Enemy;
}

namespace Kw::Game {

// The head-up display as the battle drives it: the layer the battle adds above the field, and what
// the battle's world listeners and result timeline show on it. Each operation does nothing here;
// the HUD layer overrides the ones it shows. The HUD reads the game through its scene (the battle:
// its world, local player number, conversation record and stage result).
class BattleHud : public Scenes::SceneInputLayer {
public:
    // The combo count of a defeat the world reported.
    virtual void SetCombo(int32_t comboCount) {}
    // The minimap's alert at a field point.
    virtual void AddAlertAt(RTS::Vector2 point) {}
    // The minimap's markers of the coming wave's entrances (field points).
    virtual void AddMinimapMarker(RTS::Vector2 point) {}
    virtual void ClearMinimapMarkers() {}
    // The flash of an enemy that reached a goal.
    virtual void ShowLifeDamage() {}
    // The banners of the stage's end.
    virtual void ShowWin() {}
    virtual void ShowLose() {}
    // The result: a star at position index -1, 0 or 1, lit or not, and the score.
    virtual void ShowResultStar(int32_t positionIndex, bool lit) {}
    virtual void ShowResultScore(int32_t score) {}
    // The prompt to leave the result (offline only).
    virtual void ShowReturnPrompt() {}
    // The tutorial's markers: centre in screen pixels and size.
    virtual void ClearTutorialMarkers() {}
    virtual void AddTutorialMarker(int32_t x, int32_t y, float size) {}
    // The word that the game waits for the host, shown while an online guest's host is silent.
    virtual void ShowHostWait(bool waiting) {}
    // A new pause menu for the battle to add above the HUD; none while there is no pause menu (the
    // pause input then only pauses and resumes the game).
    virtual std::shared_ptr<Scenes::SceneInputLayer> MakePauseLayer() { return nullptr; }
    // The cut-in of a boss that enters (never for enemy kinds 22 and 23), a new layer for the battle
    // to add above the HUD that goes when the cut-in is over; none where no cut-in is shown (the
    // battle then ends the cut-in at once).
    virtual std::shared_ptr<eng::Layer2D> MakeBossCutinLayer(KwM::Game::Enemy& boss) { return nullptr; }
};

}  // namespace Kw::Game
