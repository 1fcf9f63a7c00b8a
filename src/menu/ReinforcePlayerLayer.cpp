/*
 * Sells player upgrades straight from the icon grid. A push on an icon asks the model to buy, and
 * the icon passes the answer to OnLevelUp, which plays the sound and refreshes the texts. Moving
 * the cursor reaches the screen through the model's callbacks instead, which fill or empty the
 * panel, level and cost.
 */
#include "menu/ReinforcePlayerLayer.h"

#include "data/SaveData.h"

namespace Kw::Common {

namespace {

using Model = KwM::Common::EditContentModel;

constexpr const char16_t* kPlayerUpgradeLayouts[] = {u"UI/ReinforcePlayerUI.aip", u"UI/ReinforcePlayerUI_Ja.aip",
                                                     u"UI/ResetReinforcementUI.aip"};

const EditScreen kPlayerUpgradeScreen{
    Model::PlayerUpgrade, kPlayerUpgradeLayouts, u"Name", PanelStacking::TextThenPicture, {630, 55}, {525, 205},
    {505, 260},
};

constexpr eng::Vector2DF kLevelPosition{85, 330};
constexpr eng::Vector2DF kCostPosition{85, 360};

}  // namespace

void ReinforcePlayer_Icon_UI::SetUp()
{
    EditIconUI::SetUp();
    // Assigned after the base's SetUp, so that this handler is the one that stands.
    onPush = [this] {
        const bool reinforced = GetModel()->Pick();
        if (afterLevelUp_) {
            afterLevelUp_(reinforced);
        }
    };
}

ReinforcePlayerLayer::ReinforcePlayerLayer() : ReinforceLayer(kPlayerUpgradeScreen) {}

void ReinforcePlayerLayer::SetUp()
{
    BeginSetUp();
    ReadLayouts({u"Reset"});
    // The icons are given model_, so BeginSetUp must have made it by now.
    MakeIcons([this](int32_t index) {
        return std::make_shared<ReinforcePlayer_Icon_UI>(model_, index,
                                                         [this](bool reinforced) { OnLevelUp(reinforced); });
    });
    AddNameText();
    // These handlers write to level_ and cost_, which are made a few lines below, so a candidate
    // may become current only after that.
    model_->OnCurrentSet = [this] { OnSelectionChanged(); };
    model_->OnCurrentCleared = [this] { OnDeselected(); };
    model_->OnCommitted = [this] { OnDone(); };
    level_ = AddText(LargeFont(), kLevelPosition);
    cost_ = AddText(LargeFont(), kCostPosition);
    AddPointsText();
    SetUpReset();
    SetUpReturn();
}

// Only the first of an upgrade's three level slots is ever bought here.
void ReinforcePlayerLayer::OnSelectionChanged()
{
    ShowPanel(model_->CurrentName(), CurrentDescriptionPicture(), model_->ReinforceDescription(0));
    UpdateLevelText();
}

void ReinforcePlayerLayer::OnDeselected()
{
    ShowNoCandidate(u"");
    level_->SetText(u"");
    cost_->SetText(u"");
}

void ReinforcePlayerLayer::OnLevelUp(bool reinforced)
{
    // A refused purchase refreshes the texts too; they are read anew from the model and the save
    // data, so they simply stay the same.
    PlayLevelUpSound(reinforced);
    UpdateLevelText();
    UpdatePointsText();
}

void ReinforcePlayerLayer::UpdateLevelText()
{
    const int32_t id = model_->CandidateId(model_->CurrentIndex());
    const int32_t level = model_->ReinforceValue(0);
    // With no candidate the id is -1, which must not reach the cost lookup. At level 2 the texts
    // read "Lv.2" and a cost of 3.
    const int32_t cost = id == -1 ? 0 : SaveData::Instance().GetPlayerReinforceCost(id, 0);
    level_->SetText(LevelText(level));
    cost_->SetText(CostText(level, cost));
}

std::shared_ptr<ReinforcePlayerLayer> MakeReinforcePlayerLayer()
{
    return std::make_shared<ReinforcePlayerLayer>();
}

}  // namespace Kw::Common
