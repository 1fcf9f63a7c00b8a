#include "battle/Icon_UI.h"

#include "data/TextTable.h"
#include "model/client/Player.h"
#include "model/client/World.h"
#include "model/common/StageUserParameter.h"

namespace Kw::Game {
namespace {

constexpr eng::Color kOutOfField{100, 100, 100, 255};
constexpr int32_t kStepsPerSecond = 60;

// The battle icon of a heroine kind, empty for a kind without a key (kinds past the table, and
// those the table leaves empty).
std::shared_ptr<eng::Texture2D> BattleIcon(int32_t kind)
{
    const std::u16string& key = TextTable::Instance().GetHeroineKey(kind);
    return key.empty() ? nullptr : eng::LoadTexture2D(u"Image/BattleIcon/BattleIcon_" + key + u".png");
}

}  // namespace

void Icon_UI::SetUpOnHud(LayerUI& hud)
{
    RowElement_UI::SetUpOnHud(hud);
    // A heroine that is not there yet keeps the element's picture for the whole battle; one whose
    // kind says that none is chosen yet is not looked up.
    if (const KwM::Game::Player* heroine = hud.FindHeroine(GetPlayer())) {
        if (heroine->GetPlayerKind() != KwM::Game::Common::kHeroineNotYetSent) {
            SetTexture(BattleIcon(heroine->GetPlayerKind()));
        }
        if (!GetTexture()) {
            SetTexture(eng::LoadTexture2D(u"Image/BattleIcon/BattleIcon_Tavel.png"));
        }
    }
    const eng::Vector2DF corner = RowCorner();
    centre_ = {corner.X + static_cast<float>(Element().area.Width) / 2.0f,
               corner.Y + static_cast<float>(Element().area.Height) / 2.0f};
    PlaceInRow(centre_);
    font_ = eng::LoadFont(u"Font/MoneyUI.aff");
}

void Icon_UI::UpdateOnHud(LayerUI& hud)
{
    SetColor(hud.FindHeroine(GetPlayer()) != nullptr ? eng::Color{} : kOutOfField);
}

void Icon_UI::DrawOnHud(LayerUI& hud)
{
    const KwM::Game::World* world = hud.GetWorld();
    if (world == nullptr || hud.FindHeroine(GetPlayer()) != nullptr) {
        return;
    }
    const int32_t wait = world->GetRespawnCountdown(GetPlayer(), 0);
    if (wait < 1) {
        return;
    }
    const std::u16string text = DecimalText(wait / kStepsPerSecond);
    const eng::Vector2DF size = TextSize(font_, text);
    // The number is not scaled with a half-size row, only centred on its smaller icon.
    const float share = GetRow() == 0 ? 0.5f : 0.25f;
    DrawTextImmediate({centre_.X - size.X * share, centre_.Y - size.Y * share}, eng::Color{}, font_, text,
                      eng::core::WritingDirection::Horizontal, eng::core::AlphaBlend::Blend, GetDrawingPriority());
}

}  // namespace Kw::Game
