/*
 * Sells trap upgrades in two steps, first an icon and then one of three rows. The model's decided
 * flag says which step is on: OnRowModeChanged shows either the icons or the rows by it, and
 * Navigate sends the keys to the matching grid. Selecting a row makes it the model's current slot,
 * and a push then buys for that slot. The rows are built once in SetUp, from a button of the
 * layout, and afterwards are shown, hidden and refilled.
 */
#include "menu/ReinforceTrapLayer.h"

#include "data/SaveData.h"
#include "widgets/MenuSound.h"

namespace Kw::Common {

namespace {

using Model = KwM::Common::EditContentModel;

constexpr const char16_t* kTrapUpgradeLayouts[] = {u"UI/ReinforceTrapUI.aip", u"UI/ReinforceTrapUI_Ja.aip",
                                                   u"UI/ResetReinforcementUI.aip"};

const EditScreen kTrapUpgradeScreen{
    Model::TrapUpgrade, kTrapUpgradeLayouts, u"Name", PanelStacking::PictureThenText, {630, 55}, {525, 205}, {505, 260},
};

constexpr const char16_t* kRowButton = u"Reinforcement";
constexpr float kRowStep = 120;
constexpr eng::Vector2DF kDescriptionOffset{5, 40};
constexpr eng::Vector2DF kLevelOffset{10, 0};
constexpr eng::Vector2DF kCostOffset{80, 0};
constexpr eng::Vector2DF kTrapUpgradeTitlePosition{82, 40};
constexpr eng::Vector2DF kPointPosition{372, 449};

// Both flags change together, since an object that is just not drawn would go on being updated,
// and a button could then still react while out of sight.
template <typename Object>
void Show(Object& object, bool shown)
{
    object.SetIsUpdated(shown);
    object.SetIsDrawn(shown);
}

}  // namespace

ReinforceTrapLayer::ReinforceTrapLayer() : ReinforceLayer(kTrapUpgradeScreen) {}

void ReinforceTrapLayer::SetUp()
{
    BeginSetUp();
    rowGrid_ = Kw::Scenes::MakeButtonManager();
    // AddRow puts its buttons into this grid, so it needs its size before MakeRows runs.
    rowGrid_->Init(1, kRowCount);
    ReadLayouts({u"Reset", kRowButton});
    MakeRows();
    MakeIcons([this](int32_t index) { return std::make_shared<ReinforceTrap_Icon_UI>(model_, index); });
    AddNameText();
    // The handler gets no argument and asks the model for its state, so it serves entering and
    // leaving the rows alike.
    model_->OnDecided = [this] { OnRowModeChanged(); };
    model_->OnCurrentSet = [this] { OnSelectionChanged(); };
    model_->OnCurrentCleared = [this] { ShowNoCandidate(u"UI/Desc/Desc_UnknownTrap.png"); };
    model_->OnCommitted = [this] { OnDone(); };
    AddPointsText();
    AddPicture(u"UI/ReinforceTrap/ReinforceTrap_Ja.png", kTrapUpgradeTitlePosition);
    AddPicture(u"UI/ReinforceTrap/Point_Ja.png", kPointPosition);
    SetUpReset();
    SetUpReturn();
}

// The layout's button is the first row; the other two copy its faces, each one step lower. The
// rows and their texts wait hidden for a trap to be decided.
void ReinforceTrapLayer::MakeRows()
{
    const auto first = layout_.Button(kRowButton);
    // Without the button rows_ stays empty, and the loops in ShowRows and UpdateLevelText have
    // nothing to do.
    if (!first) {
        return;
    }
    const eng::Vector2DF origin = first->GetPosition();
    // The layout's button is already in the layer; the copies have to be added here. With a step
    // of 120, the third row lies 240 below the first.
    std::vector<std::shared_ptr<Kw::Scenes::ButtonObject>> buttons{first};
    for (int32_t row = 1; row < kRowCount; ++row) {
        auto copy = Kw::Scenes::MakeButtonObject();
        copy->normalTexture = first->normalTexture;
        copy->selectedTexture = first->selectedTexture;
        copy->SetPosition(origin.X, origin.Y + kRowStep * static_cast<float>(row));
        AddObject(copy);
        buttons.push_back(std::move(copy));
    }
    for (int32_t row = 0; row < kRowCount; ++row) {
        AddRow(row, buttons[static_cast<size_t>(row)], eng::Add(origin, {0, kRowStep * static_cast<float>(row)}));
    }
    ShowRows(false);
}

// A row under the cursor of a decided trap is its current slot.
void ReinforceTrapLayer::AddRow(int32_t row, const std::shared_ptr<Kw::Scenes::ButtonObject>& button,
                                eng::Vector2DF origin)
{
    // Evaluated when the cursor moves, not when the row is made, as the trap and the mode change
    // in between.
    const auto onTrap = [this] { return model_->CurrentIndex() != -1 && model_->IsDecided(); };
    button->onSelect = [this, row, onTrap] {
        if (onTrap()) {
            model_->SetCurrentSlot(row);
            model_->RunSlotSet();
        }
    };
    button->onDeselect = [this, row, onTrap] {
        // The new row's onSelect may run before the old row's onDeselect. Going from row 0 to row
        // 1 in that order, the slot is already 1 when row 0 is deselected, and clearing it then
        // would lose the new choice.
        if (onTrap() && model_->CurrentSlot() == row) {
            model_->SetCurrentSlot(-1);
            model_->RunSlotCleared();
        }
    };
    // The push names no row: the model goes by the slot that onSelect has set.
    button->onPush = [this] { OnRowPush(); };
    GiveCursorSound(*button);
    rowGrid_->SetButton(button, 0, row);
    // MakeRows calls this from row 0 upwards, so the index in rows_ is also the slot number, which
    // UpdateLevelText relies on. The level and cost stand side by side at the row's top, with the
    // description 40 below.
    rows_.push_back({button, AddText(SmallFont(), eng::Add(origin, kDescriptionOffset)),
                     AddText(SmallFont(), eng::Add(origin, kLevelOffset)),
                     AddText(SmallFont(), eng::Add(origin, kCostOffset))});
}

// In the rows only up, down and confirm move; left and right do nothing there.
void ReinforceTrapLayer::Navigate()
{
    // The grid not in use is left alone, so its selection does not wander while it is hidden.
    if (model_->IsDecided()) {
        StepGrid(*rowGrid_, false);
    } else {
        ReinforceLayer::Navigate();
    }
}

// The icons hide (and so keep the decided trap current) while the rows are in use. A decision
// without a trap under the cursor goes straight back to the icons.
void ReinforceTrapLayer::OnRowModeChanged()
{
    // Leaves before anything is hidden or shown, because rows without a trap would have no
    // upgrades to offer.
    if (model_->IsDecided() && model_->CurrentIndex() == -1) {
        model_->ClearDecided();
        return;
    }
    const bool rows = model_->IsDecided();
    for (const auto& icon : icons_) {
        Show(*icon, !rows);
    }
    ShowRows(rows);
    // ShowRows merely switches visibility, so the texts are filled here for the trap just decided.
    // Going back to the icons needs neither texts nor this sound.
    if (rows) {
        UpdateLevelText();
        Kw::Scenes::PlayMenuSound(Kw::Scenes::kEnterMicroSound);
    }
}

void ReinforceTrapLayer::ShowRows(bool shown)
{
    for (const auto& row : rows_) {
        Show(*row.button, shown);
        Show(*row.description, shown);
        Show(*row.level, shown);
        Show(*row.cost, shown);
    }
}

void ReinforceTrapLayer::OnRowPush()
{
    // The purchase comes first, as both updates read the points, levels and costs it leaves
    // behind.
    PlayLevelUpSound(model_->ApplyReinforcement());
    UpdatePointsText();
    UpdateLevelText();
}

void ReinforceTrapLayer::UpdateLevelText()
{
    const int32_t kind = model_->CandidateId(model_->CurrentIndex());
    // Runs over the rows that exist rather than kRowCount, which covers a layout without the row
    // button.
    for (int32_t slot = 0; slot < static_cast<int32_t>(rows_.size()); ++slot) {
        const auto& row = rows_[static_cast<size_t>(slot)];
        const int32_t level = model_->ReinforceValue(slot);
        // The test has to come before the cast: -1 as a uint8_t would be 255 and pass for a trap
        // kind.
        const int32_t cost = kind == -1 ? 0 : SaveData::Instance().GetTrapReinforceCost(static_cast<uint8_t>(kind), slot);
        row.description->SetText(model_->ReinforceDescription(slot));
        row.level->SetText(LevelText(level));
        row.cost->SetText(CostText(level, cost));
    }
}

std::shared_ptr<ReinforceTrapLayer> MakeReinforceTrapLayer()
{
    return std::make_shared<ReinforceTrapLayer>();
}

}  // namespace Kw::Common
