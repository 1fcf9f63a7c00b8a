#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "widgets/ButtonObject.h"

namespace Kw::Scenes {

// A grid of menu buttons with one selection that keyboard and gamepad move around. Cells are
// row-major (index = column + columns x row) and may be empty. A move skips cells that are not
// usable (empty, without a texture, or disabled), wraps around at the edges, stays in its column
// (up, down) or row (left, right), and puts the mouse pointer on the button it selects.
class ButtonManager {
public:
    // Sizes the grid; every cell starts empty.
    void Init(int32_t columns, int32_t rows);
    // A cell outside the grid is left alone.
    void SetButton(std::shared_ptr<ButtonObject> button, int32_t column, int32_t row);

    // Pushes the selected button of the lowest cell index; nothing when none is selected.
    void PushSelected();
    void PushSelectedSecondary();

    // With nothing selected, down, left and right select cell 0 and up climbs column 0 from the
    // bottom; a move that finds no other usable cell selects its own button again.
    void MoveUp();
    void MoveDown();
    void MoveLeft();
    void MoveRight();

    // Deselects every button, then selects the button of the cell (when there is one) and, unless
    // told not to, puts the pointer on it.
    void SelectAt(int32_t index, bool movePointer = true);

    // From now on a selection stays until another button takes it: the pointer leaving a button
    // for a place with no button leaves it selected, and a button the pointer selects deselects the
    // others. So a screen that reads Enter keeps a button to push. Call it once the cells are set.
    void KeepSelection();

    const std::vector<std::shared_ptr<ButtonObject>>& Cells() const { return cells_; }
    // The lowest cell index whose button is selected; -1 when none is.
    int32_t SelectedIndex() const;

private:
    enum class Direction { Up, Down, Left, Right };

    void Move(Direction direction);
    int32_t CellCount() const { return static_cast<int32_t>(cells_.size()); }
    bool IsUsable(int32_t index) const;
    int32_t Step(int32_t index, Direction direction) const;
    int32_t FindTarget(int32_t start, Direction direction) const;
    void SelectOnly(int32_t index, bool movePointer = true);

    int32_t columns_ = 0;
    int32_t rows_ = 0;
    std::vector<std::shared_ptr<ButtonObject>> cells_;
};

std::shared_ptr<ButtonManager> MakeButtonManager();

}  // namespace Kw::Scenes
