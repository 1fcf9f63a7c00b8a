/*
 * Supplies the points text, the Reset button and the level and cost wording to the upgrade
 * screens. A screen calls AddPointsText and SetUpReset while it sets up; UpdatePointsText then has
 * to be called after whatever changes the points, as the text does not follow them by itself.
 */
#include "menu/ReinforceLayer.h"

#include <string>

#include "base/TextConversion.h"
#include "data/SaveData.h"
#include "widgets/MenuSound.h"

namespace Kw::Common {

namespace {

constexpr eng::Vector2DF kPointsPosition{522, 449};
constexpr const char16_t* kReset = u"Reset";
constexpr const char16_t* kCostLabel = u"レベルアップに必要なポイント : ";

std::u16string Decimal(int32_t value)
{
    return RTS::AStringFromCString(std::to_string(value).c_str());
}

}  // namespace

std::u16string ReinforceLayer::LevelText(int32_t level)
{
    return level >= SaveData::kMaxLevel ? u"Lv.Max" : u"Lv." + Decimal(level);
}

std::u16string ReinforceLayer::CostText(int32_t level, int32_t cost)
{
    // At the top level the cost passed in is ignored, so a caller need not clear it.
    return kCostLabel + (level >= SaveData::kMaxLevel ? u"なし" : Decimal(cost));
}

void ReinforceLayer::AddPointsText()
{
    points_ = AddText(LargeFont(), kPointsPosition);
    UpdatePointsText();
}

void ReinforceLayer::SetUpReset()
{
    // Works only after ReadLayouts has filled layout_; without the button, nothing is hooked up.
    if (const auto button = layout_.Button(kReset)) {
        button->onPush = [this] { OnReset(); };
        GiveCursorSound(*button);
    }
}

void ReinforceLayer::UpdatePointsText()
{
    points_->SetText(Decimal(SaveData::Instance().reinforcePoints));
}

void ReinforceLayer::PlayLevelUpSound(bool reinforced)
{
    Kw::Scenes::PlayMenuSound(reinforced ? Kw::Scenes::kEnterMiniSound : Kw::Scenes::kCancelSound);
}

// Unlike a level-up, a reset is saved at once.
void ReinforceLayer::OnReset()
{
    auto& save = SaveData::Instance();
    save.ResetReinforcements();
    save.Save();
    Kw::Scenes::PlayMenuSound(Kw::Scenes::kEnterMicroSound);
    UpdatePointsText();
    // Comes last, so that an override finds the reset done and saved.
    AfterReset();
}

}  // namespace Kw::Common
