/*
 * Assembles the battle's head-up display and stands between its widgets and the game. SetUp finds
 * the FieldHost scene first, because the queries reach the world through it, then loads the
 * layouts, adds the widgets in stacking order and loads the fonts. Without a world those queries
 * fall back to null, 0, false or a single row. Results, minimap marks and cut-ins are passed on to
 * overlays that exist only in a Battle scene. Once the objects are updated, the layer updates the
 * overlays and advances the frame counter that drives the tutorial markers' pulse.
 */
#include "battle/LayerUI.h"

#include <cmath>

#include "battle/Battle.h"
#include "battle/ComboUI.h"
#include "battle/DamageLife.h"
#include "battle/DescriptionBase_UI.h"
#include "battle/DescriptionName_UI.h"
#include "battle/Description_UI.h"
#include "battle/FieldHost.h"
#include "battle/HPMP_Front_UI.h"
#include "battle/HPMP_Rear_UI.h"
#include "battle/HP_UI.h"
#include "battle/HudWidget.h"
#include "battle/Icon_UI.h"
#include "battle/MP_UI.h"
#include "battle/Mode_UI.h"
#include "battle/Money_UI.h"
#include "battle/SlotImageUI.h"
#include "battle/Spell_UI.h"
#include "battle/StartWavingWaiting_UI.h"
#include "battle/StartWaving_UI.h"
#include "battle/Status_Coop_UI.h"
#include "battle/Weapon_UI.h"
#include "data/OptionSettings.h"
#include "engine/Scene.h"
#include "model/client/Player.h"
#include "model/client/Tutorial.h"
#include "model/client/World.h"
#include "model/common/GameState.h"
#include "services/GameSound.h"
#include "widgets/MenuLayout.h"
#include "widgets/NewsLayer.h"

namespace Kw::Game {
namespace {

using eng::core::AlphaBlend;
using eng::core::WritingDirection;

constexpr int32_t kAttackWidgets = 3;
constexpr int32_t kTrapSlots = 4;
constexpr int32_t kMarkerPeriod = 60;
constexpr int32_t kTutorialPriority = 10;
// Under every widget: a marker frames what it points at and never hides its numbers and bars.
constexpr int32_t kMarkerPriority = -1;

// The tutorial markers' pulse at a frame: the share of their size and their opacity. They grow from
// 0.6 to 1.0 while fading in over the first fifth of the period and out over its last two fifths.
struct Pulse {
    float size;
    float alpha;
};
Pulse MarkerPulse(int32_t frame)
{
    // Frame 6 gives g = 0.1, so alpha 0.5 and size 0.64; frame 48 gives g = 0.8, so alpha 0.5
    // again but size 0.92. The size drops back to 0.6 at frame 60, where alpha is 0, so the jump
    // is not seen.
    const float g = static_cast<float>(frame % kMarkerPeriod) / static_cast<float>(kMarkerPeriod);
    const float alpha = g < 0.2f ? g / 0.2f : g > 0.6f ? 1.0f - (g - 0.6f) / 0.4f : 1.0f;
    return {0.6f + 0.4f * g, alpha};
}

}  // namespace

LayerUI* HudLayerOf(const eng::Object2D& object)
{
    // The cast also gives null for an object that sits in some other kind of layer.
    return dynamic_cast<LayerUI*>(object.GetLayer().get());
}

void LayerUI::SetUp()
{
    // Has to be first: GetWorld, used just below and by the later steps, reads host_. The pointer
    // is not owned, and stays null when the scene is no FieldHost.
    host_ = dynamic_cast<FieldHost*>(GetScene().get());
    if (KwM::Game::World* world = GetWorld()) {
        // Kept in a member so that the listening outlives SetUp. The handler plays each voice path
        // the world announces.
        voices_ = KwM::Listening([world](KwM::Listening::Ears& ears) {
            ears.Listen(world->callbacks.voiceName, [](std::u16string path) { PlayVoice(path); });
        });
    }
    LoadLayouts();
    AddWidgets();
    LoadFonts();
    tutorialMarker_ = eng::LoadTexture2D(u"UI/Battle/UIMarker.png");
}

// Without its layouts the HUD has no bars, plates or result screen: the player is told which file
// could not be read, over the battle, which goes on once the message is closed.
void LayerUI::LoadLayouts()
{
    constexpr const char16_t* kHud = u"UI/BattleUI.aip";
    constexpr const char16_t* kResult = u"UI/BattleResultUI.aip";
    // Both files are loaded before either result is tested, so a failure of the first does not
    // leave the second unread. If both fail, the message names only the HUD's file.
    const bool hud = layout_.Load(kHud);
    const bool result = resultLayout_.Load(kResult);
    const auto scene = GetScene();
    if ((!hud || !result) && scene) {
        auto message = Scenes::ShowMessageLayer();
        message->message = Scenes::UnreadLayoutText(!hud ? kHud : kResult);
        scene->AddLayer(message);
    }
}

// Widgets of equal priority draw in the order they were added, so this order is the HUD's
// stacking: each row reads back plate, HP, MP, front plate, icon.
void LayerUI::AddWidgets()
{
    AddObject(std::make_shared<Status_Coop_UI>());
    AddObject(std::make_shared<Money_UI>());
    combo_ = std::make_shared<ComboUI>();
    AddObject(combo_);
    // Rows are made once, from the setups known now; a setup that joined the world later would get
    // no row.
    for (int32_t row = 0; row < GetRowCount(); ++row) {
        AddRow(row, PlayerOfRow(row));
    }
    // Covers attacks 0 to 2; the spell, attack 3, has a widget of its own below.
    for (int32_t attack = 0; attack < kAttackWidgets; ++attack) {
        AddObject(std::make_shared<Weapon_UI>(attack));
    }
    AddObject(std::make_shared<Spell_UI>());
    AddObject(std::make_shared<DescriptionBase_UI>());
    AddObject(std::make_shared<DescriptionName_UI>());
    AddObject(std::make_shared<Description_UI>());
    AddObject(std::make_shared<Mode_UI>());
    for (int32_t slot = 0; slot < kTrapSlots; ++slot) {
        AddObject(std::make_shared<SlotImageUI>(slot));
    }
    // The minimap joins with the overlays, between the trap slots and the start-wave banners.
    if (auto* battle = dynamic_cast<Battle*>(GetScene().get())) {
        // Stays empty when the scene is not a Battle, which is why the forwarding methods below
        // test overlays_ before they use it.
        overlays_.emplace(*battle, *this);
    }
    AddObject(std::make_shared<StartWaving_UI>());
    AddObject(std::make_shared<StartWavingWaiting_UI>());
}

void LayerUI::AddRow(int32_t row, int32_t player)
{
    AddObject(std::make_shared<HPMP_Rear_UI>(row, player));
    AddObject(std::make_shared<HP_UI>(row, player));
    AddObject(std::make_shared<MP_UI>(row, player));
    AddObject(std::make_shared<HPMP_Front_UI>(row, player));
    AddObject(std::make_shared<Icon_UI>(row, player));
}

void LayerUI::LoadFonts()
{
    const KwM::Game::World* world = GetWorld();
    // The same condition that DrawTutorialText tests before it uses this font.
    if (world != nullptr && world->tutorial) {
        tutorialFont_ = eng::LoadFont(u"Font/ConversationUI.aff");
    }
    keyHelpFont_ = eng::LoadFont(u"Font/ManualUI.aff");
}

KwM::Game::World* LayerUI::GetWorld() const
{
    // Asked anew on every call and not cached, so the answer follows whatever world the host holds
    // at that moment.
    return host_ != nullptr ? host_->GetFieldWorld() : nullptr;
}

int32_t LayerUI::GetLocalPlayerNumber() const
{
    return host_ != nullptr ? host_->GetLocalPlayerNumber() : 0;
}

KwM::Game::Player* LayerUI::FindHeroine(int32_t playerNumber) const
{
    const KwM::Game::World* world = GetWorld();
    return world != nullptr ? world->FindPlayer(playerNumber) : nullptr;
}

const KwM::Game::Common::PlayerSetup* LayerUI::LocalSetup() const
{
    const KwM::Game::World* world = GetWorld();
    return world != nullptr ? world->GetSetup(GetLocalPlayerNumber()) : nullptr;
}

int32_t LayerUI::AttackLevel(int32_t attack) const
{
    const KwM::Game::World* world = GetWorld();
    const KwM::Game::World::Field* field = world != nullptr ? world->GetField(0) : nullptr;
    // The counters lie in one flat list, player after player: with 4 slots each, player 1's attack
    // 2 would be entry 6. The attack is checked against the slot count as well, since too large a
    // value would otherwise read the next player's counters. A negative player number is caught by
    // entry < 0, and the 64-bit product cannot overflow.
    const int64_t entry = int64_t{GetLocalPlayerNumber()} * KwM::Game::World::kPowerUpSlots + attack;
    if (field == nullptr || attack < 0 || attack >= KwM::Game::World::kPowerUpSlots || entry < 0 ||
        entry >= static_cast<int64_t>(field->powerUpCounters.size())) {
        return 0;
    }
    return field->powerUpCounters[static_cast<size_t>(entry)];
}

int32_t LayerUI::GetRowCount() const
{
    const KwM::Game::World* world = GetWorld();
    const auto* setups = world != nullptr ? world->GetStageUserParameter() : nullptr;
    // The minimum of 1 also keeps PlayerOfRow from dividing by zero.
    return setups != nullptr && !setups->setups.empty() ? static_cast<int32_t>(setups->setups.size()) : 1;
}

// Row 0 is always the local player, row 1 the partner.
int32_t LayerUI::PlayerOfRow(int32_t row) const
{
    const int32_t rows = GetRowCount();
    // Starts the count at the local player and wraps round. With two rows and local player 1, row
    // 0 gives 1 and row 1 gives 0. Adding rows before the second remainder brings a negative sum
    // back into range: -1 becomes 1.
    return ((row + GetLocalPlayerNumber()) % rows + rows) % rows;
}

void LayerUI::SetCombo(int32_t comboCount)
{
    // The counter is made in AddWidgets, so a count that arrives before SetUp is dropped.
    if (combo_) {
        combo_->SetCombo(comboCount);
    }
}

void LayerUI::ShowLifeDamage()
{
    // Each call adds an object of its own, so losses in quick succession are not merged.
    AddObject(std::make_shared<DamageLife>());
}

// Rests on the order of the phase values: any phase numbered after kStateCleared counts as over.
// Without a world the stage is not over.
bool LayerUI::IsStageOver() const
{
    const KwM::Game::World* world = GetWorld();
    // The phases from the clearing on (cleared, failed, then returned) follow the stage's end.
    return world != nullptr && world->phase >= KwM::Game::kStateCleared;
}

void LayerUI::ClearTutorialMarkers()
{
    markers_.clear();
}

void LayerUI::AddTutorialMarker(int32_t x, int32_t y, float size)
{
    // Markers stay until ClearTutorialMarkers. Duplicates are not filtered, so the same marker
    // added twice is drawn twice and looks more solid.
    markers_.push_back({x, y, size});
}

void LayerUI::AddAlertAt(RTS::Vector2 point)
{
    if (overlays_) overlays_->AddAlertAt(point);
}

void LayerUI::AddMinimapMarker(RTS::Vector2 point)
{
    if (overlays_) overlays_->AddMinimapMarker(point);
}

void LayerUI::ClearMinimapMarkers()
{
    if (overlays_) overlays_->ClearMinimapMarkers();
}

void LayerUI::ShowWin()
{
    if (overlays_) overlays_->ShowWin();
}

void LayerUI::ShowLose()
{
    if (overlays_) overlays_->ShowLose();
}

void LayerUI::ShowResultStar(int32_t positionIndex, bool lit)
{
    if (overlays_) overlays_->ShowResultStar(positionIndex, lit);
}

void LayerUI::ShowResultScore(int32_t score)
{
    if (overlays_) overlays_->ShowResultScore(score);
}

void LayerUI::ShowReturnPrompt()
{
    if (overlays_) overlays_->ShowReturnPrompt();
}

void LayerUI::ShowHostWait(bool waiting)
{
    // A first call with false has nothing to hide, so no notice is made for it. Once made, the
    // notice is kept and only told to show or hide.
    if (!hostWait_ && !waiting) {
        return;
    }
    if (!hostWait_) {
        hostWait_.emplace(*this);
    }
    hostWait_->Show(waiting);
}

std::shared_ptr<Scenes::SceneInputLayer> LayerUI::MakePauseLayer()
{
    // Null without overlays, so the caller has to check before adding the layer.
    return overlays_ ? overlays_->MakePauseLayer() : nullptr;
}

std::shared_ptr<eng::Layer2D> LayerUI::MakeBossCutinLayer(KwM::Game::Enemy& boss)
{
    return overlays_ ? overlays_->MakeBossCutinLayer(boss) : nullptr;
}

void LayerUI::UpdateAfterObjects()
{
    if (overlays_) {
        overlays_->Update();
    }
    // Advanced last, so the objects and the overlays' update see the same frame number.
    ++frame_;
}

// The result speaks alone: once the stage is over, the tutorial's markers and band are not drawn
// over it.
void LayerUI::DrawExtra()
{
    // Asked once, so that the markers and the band are either both drawn or both left out in a
    // frame. The key help and the overlays do not depend on it.
    const bool teaching = !IsStageOver();
    DrawKeyHelp();
    if (teaching) {
        DrawTutorialMarkers();
    }
    // The conversation window, over the markers and under the tutorial's band.
    if (overlays_) {
        overlays_->Draw();
    }
    if (teaching) {
        DrawTutorialText();
    }
}

void LayerUI::DrawKeyHelp()
{
    KwM::Game::World* world = GetWorld();
    // The option is read every frame, so a change to it during the battle takes effect at once.
    if (world == nullptr || OptionSettings::Instance().manualFlag == 0) {
        return;
    }
    DrawTextImmediate({10.0f, 200.0f}, eng::Color{}, keyHelpFont_, world->GetKeyHelpText(), WritingDirection::Horizontal,
                      AlphaBlend::Blend, 0);
}

void LayerUI::DrawTutorialMarkers()
{
    // One pulse serves all markers, so they swell and fade in step. Its alpha stays within 0 and
    // 1, which keeps the cast below in a byte's range: 0.5 becomes 127.
    const Pulse pulse = MarkerPulse(frame_);
    const eng::Color color{255, 255, 255, static_cast<uint8_t>(255.0f * pulse.alpha)};
    for (const TutorialMarker& marker : markers_) {
        // A marker's size is half its edge at full size: size 50 at a pulse of 0.8 gives half =
        // 40, a square of 80 by 80 around its centre.
        const float half = pulse.size * marker.size;
        DrawRectangleImmediate(
            {static_cast<float>(marker.x) - half, static_cast<float>(marker.y) - half, 2.0f * half, 2.0f * half}, color,
            {0, 0, 1, 1}, tutorialMarker_, AlphaBlend::Blend, kMarkerPriority);
    }
}

void LayerUI::DrawTutorialText()
{
    const KwM::Game::World* world = GetWorld();
    if (world == nullptr || !world->tutorial) {
        return;
    }
    const std::u16string& text = world->tutorial->GetShownText();
    const float width = TextSize(tutorialFont_, text).X;
    // Written as a negation so that a NaN width is turned away too; without a positive width
    // neither band nor text is drawn.
    if (!(width > 0.0f)) {
        return;
    }
    // The band and the text share one priority, so the band is issued first to lie beneath the
    // text.
    DrawRectangleImmediate({0.0f, 138.0f, 960.0f, 64.0f}, {0, 0, 0, 160}, {0, 0, 1, 1}, nullptr, AlphaBlend::Blend,
                           kTutorialPriority);
    // Centred on x = 480, the middle of the 960-wide band: text 300 wide starts at 330. Text wider
    // than the band runs over both edges alike, as 1000 starts at -20.
    DrawTextImmediate({480.0f - width / 2.0f, 140.0f}, eng::Color{}, tutorialFont_, text, WritingDirection::Horizontal,
                      AlphaBlend::Blend, kTutorialPriority);
}

}  // namespace Kw::Game
