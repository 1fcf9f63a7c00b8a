/*
 * Works out a name and a description from the heroine's selected slot and armed skill, and lets a
 * text line pick one of the two through a member pointer and recentre it on each update.
 */
#include "battle/DescriptionText_UI.h"

#include "data/TextTable.h"
#include "model/client/Player.h"
#include "model/stage/StageUserParameter.h"

namespace Kw::Game {

HudDescription DescribeSelection(const LayerUI& hud)
{
    const KwM::Game::Player* heroine = hud.LocalHeroine();
    if (heroine == nullptr || hud.IsStageOver()) {
        return {};
    }
    TextTable& table = TextTable::Instance();
    const int32_t slot = heroine->menuSlot;
    if (slot == KwM::Game::Player::kMenuSell) {
        return {u"売却", u"トラップを売却する。"};
    }
    if (slot >= 1 && slot <= KwM::Game::Common::kTrapSlotCount) {
        const KwM::Game::Common::PlayerSetup* setup = hud.LocalSetup();
        // Slots count from 1 and the array from 0, so slot 1 reads trapIds[0]; without a setup the
        // lookup uses kind 0.
        const int32_t kind = setup != nullptr ? setup->trapIds[static_cast<size_t>(slot - 1)] : 0;
        return {table.GetTrapName(kind), table.GetTrapDesc(kind)};
    }
    const int32_t armed = heroine->selectedSkill;
    if (slot == KwM::Game::Player::kMenuAttack && armed >= 1 && armed <= 3) {
        // Armed skills count from 1, while the table is asked from 0.
        return {table.GetSkillName(heroine->GetPlayerKind(), armed - 1),
                table.GetSkillDesc(heroine->GetPlayerKind(), armed - 1)};
    }
    return {};
}

void DescriptionText_UI::SetUpOnHud(LayerUI&)
{
    SetFont(eng::LoadFont(font_));
    SetDrawingPriority(1);
}

void DescriptionText_UI::UpdateOnHud(LayerUI& hud)
{
    const std::u16string text = DescribeSelection(hud).*part_;
    SetText(text);
    SetPosition((960.0f - TextSize(GetFont(), text).X) / 2.0f, top_);
}

}  // namespace Kw::Game
