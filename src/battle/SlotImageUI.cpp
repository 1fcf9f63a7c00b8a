#include "battle/SlotImageUI.h"

#include "data/TextTable.h"
#include "model/client/Player.h"
#include "model/client/World.h"
#include "model/stage/StageUserParameter.h"

namespace Kw::Game {
namespace {

constexpr float kHalfIcon = 20.0f;

// The trap kind of the local player's slot; 0 for an empty slot or a slot or setup that does not exist.
uint8_t TrapKindOfSlot(const LayerUI& hud, int32_t slot)
{
    const KwM::Game::Common::PlayerSetup* setup = hud.LocalSetup();
    if (setup == nullptr || slot < 0 || slot >= KwM::Game::Common::kTrapSlotCount) {
        return 0;
    }
    return setup->trapIds[static_cast<size_t>(slot)];
}

}  // namespace

void SlotImageUI::SetUpOnHud(LayerUI& hud)
{
    costFont_ = eng::LoadFont(u"Font/CostUI.aff");
    SetPosition(320.0f + 60.0f * static_cast<float>(slot_), 490.0f);
    SetCenterPosition(kHalfIcon, kHalfIcon);
    const uint8_t kind = TrapKindOfSlot(hud, slot_);
    const std::u16string& picture = TextTable::Instance().GetTrapButtonImage(kind);
    if (kind == 0 || picture.empty()) {
        SetIsDrawn(false);
        return;
    }
    SetTexture(eng::LoadTexture2D(picture + u".png"));
    if (const KwM::Game::World* world = hud.GetWorld()) {
        cost_ = world->GetTrapCost(hud.GetLocalPlayerNumber(), slot_);
    }
}

void SlotImageUI::UpdateOnHud(LayerUI& hud)
{
    if (const KwM::Game::Player* heroine = hud.LocalHeroine()) {
        scale_ = heroine->menuSlot == slot_ + 1 ? 1.0f : kShrunk;
        SetScale(scale_, scale_);
    }
}

void SlotImageUI::DrawOnHud(LayerUI&)
{
    // The cost sits in the icon's lower left corner, its last line on the icon's bottom edge.
    const eng::Vector2DF at = GetPosition();
    const std::u16string cost = DecimalText(cost_);
    const float height =
        costFont_ ? static_cast<float>(costFont_->CalcTextureSize(cost, eng::core::WritingDirection::Horizontal).Y) : 0.0f;
    DrawTextImmediate({at.X - 16.0f * scale_, at.Y + kHalfIcon * scale_ - height}, eng::Color{}, costFont_, cost,
                      eng::core::WritingDirection::Horizontal, eng::core::AlphaBlend::Blend, GetDrawingPriority());
}

}  // namespace Kw::Game
