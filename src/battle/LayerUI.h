#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "battle/BattleHud.h"
#include "battle/HostWaitNotice.h"
#include "battle/HudLayout.h"
#include "battle/HudOverlays.h"
#include "engine/Resources.h"
#include "model/common/Listening.h"

namespace KwM::Game {
class Player;
class World;
namespace Common {
struct PlayerSetup;
}
}  // namespace KwM::Game

namespace Kw::Game {

class ComboUI;
class FieldHost;

// The battle's head-up display, above the field: one status row per player (the local player's
// first, the partner's at half size), the wave, life and money counters, the combo counter, the
// attack, spell and trap-slot widgets, the description panel, the battle-menu text, the start-wave
// banners, the key help, the tutorial's band and markers, and the flash of an escaped enemy; in a
// battle also the overlays (result, conversation window, minimap, pause menu, boss cut-in). Its
// scene must be a FieldHost (the battle), through which it and its widgets read the game.
class LayerUI : public BattleHud {
public:
    // A pulsing ring the tutorial points with: centre in screen pixels and half its edge at full size.
    struct TutorialMarker {
        int32_t x = 0;
        int32_t y = 0;
        float size = 0.0f;
    };

    void SetCombo(int32_t comboCount) override;
    void ShowLifeDamage() override;
    void ClearTutorialMarkers() override;
    void AddTutorialMarker(int32_t x, int32_t y, float size) override;

    void AddAlertAt(RTS::Vector2 point) override;
    void AddMinimapMarker(RTS::Vector2 point) override;
    void ClearMinimapMarkers() override;
    void ShowWin() override;
    void ShowLose() override;
    void ShowResultStar(int32_t positionIndex, bool lit) override;
    void ShowResultScore(int32_t score) override;
    void ShowReturnPrompt() override;
    void ShowHostWait(bool waiting) override;
    std::shared_ptr<Scenes::SceneInputLayer> MakePauseLayer() override;
    std::shared_ptr<eng::Layer2D> MakeBossCutinLayer(KwM::Game::Enemy& boss) override;
    // Absent when the scene is not a battle.
    HudOverlays* GetOverlays() { return overlays_ ? &*overlays_ : nullptr; }

    // What the widgets read. The world is absent when the scene holds no game.
    KwM::Game::World* GetWorld() const;
    int32_t GetLocalPlayerNumber() const;
    // The live heroine of the player, absent while she is out of the field.
    KwM::Game::Player* FindHeroine(int32_t playerNumber) const;
    KwM::Game::Player* LocalHeroine() const { return FindHeroine(GetLocalPlayerNumber()); }
    // From the cleared or failed phase on: the result is shown and nothing is chosen any more.
    bool IsStageOver() const;
    // The local player's setup (trap kinds of the slots), absent when the room has none for it.
    const KwM::Game::Common::PlayerSetup* LocalSetup() const;
    // The local player's power-up level of an attack (0 normal, 1 and 2 skills, 3 spell); 0 when the
    // field has no such entry.
    int32_t AttackLevel(int32_t attack) const;
    // The players' rows: one per player setup, at least one.
    int32_t GetRowCount() const;
    int32_t PlayerOfRow(int32_t row) const;
    const HudLayout& GetLayout() const { return layout_; }
    const HudLayout& GetResultLayout() const { return resultLayout_; }

    const std::shared_ptr<ComboUI>& GetComboUI() const { return combo_; }
    const std::vector<TutorialMarker>& GetTutorialMarkers() const { return markers_; }
    int32_t GetFrame() const { return frame_; }

protected:
    void SetUp() override;
    void UpdateAfterObjects() override;
    void DrawExtra() override;

private:
    void AddWidgets();
    void AddRow(int32_t row, int32_t player);
    void LoadLayouts();
    void LoadFonts();
    void DrawKeyHelp();
    void DrawTutorialMarkers();
    void DrawTutorialText();

    FieldHost* host_ = nullptr;
    HudLayout layout_;
    HudLayout resultLayout_;
    std::shared_ptr<ComboUI> combo_;
    std::shared_ptr<eng::Font> tutorialFont_;
    std::shared_ptr<eng::Font> keyHelpFont_;
    std::shared_ptr<eng::Texture2D> tutorialMarker_;
    std::vector<TutorialMarker> markers_;
    std::optional<HudOverlays> overlays_;
    std::optional<HostWaitNotice> hostWait_;  // made when first needed: few battles ever need it
    KwM::Listening voices_;
    int32_t frame_ = 0;
};

// The HUD layer an object is in; null outside one.
LayerUI* HudLayerOf(const eng::Object2D& object);

}  // namespace Kw::Game
