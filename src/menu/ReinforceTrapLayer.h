#pragma once

#include <memory>
#include <vector>

#include "engine/TextObject2D.h"
#include "menu/ReinforceLayer.h"
#include "widgets/ButtonManager.h"

namespace Kw::Common {

using ReinforceTrap_Icon_UI = EditIconUI;

// The trap upgrade screen. Pushing an unlocked trap's icon decides on it: the icons give way to
// the trap's three reinforcement rows, each bought a level at a time (level 0-5, the next level
// costing 3 x level + 2 points). Return leaves the rows for the icons, and the icons for the
// screen before.
class ReinforceTrapLayer : public ReinforceLayer {
public:
    static constexpr int32_t kRowCount = 3;

    // A reinforcement row: its button and its three texts.
    struct Row {
        std::shared_ptr<Kw::Scenes::ButtonObject> button;
        std::shared_ptr<eng::TextObject2D> description, level, cost;
    };

    ReinforceTrapLayer();

    // Empty when the layout lacks the "Reinforcement" button the rows are copied from.
    const std::vector<Row>& GetRows() const { return rows_; }
    const std::shared_ptr<Kw::Scenes::ButtonManager>& GetRowGrid() const { return rowGrid_; }

protected:
    void SetUp() override;
    void Navigate() override;
    void AfterReset() override { UpdateLevelText(); }

private:
    void UpdateLevelText();
    void MakeRows();
    void AddRow(int32_t row, const std::shared_ptr<Kw::Scenes::ButtonObject>& button, eng::Vector2DF origin);
    void ShowRows(bool shown);
    void OnRowModeChanged();
    void OnRowPush();

    std::shared_ptr<Kw::Scenes::ButtonManager> rowGrid_;
    std::vector<Row> rows_;
};

// The opener adds the layer to its scene and sets its onClose.
std::shared_ptr<ReinforceTrapLayer> MakeReinforceTrapLayer();

}  // namespace Kw::Common
