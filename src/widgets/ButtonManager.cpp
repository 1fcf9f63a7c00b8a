/*
 * Moves a single selection around a row-major vector of buttons. The selection is not stored here:
 * SelectedIndex reads it from the buttons' own state each time, so a button that the mouse
 * selected becomes the starting point of the next move. The four direction methods go through
 * Move, which has FindTarget walk the grid with Step and hands the result to SelectOnly. Init must
 * come before SetButton, because a grid without a size drops every button.
 */
#include "widgets/ButtonManager.h"

#include <algorithm>

namespace Kw::Scenes {

namespace {

constexpr int32_t kNone = -1;

}  // namespace

void ButtonManager::Init(int32_t columns, int32_t rows)
{
    // A negative size counts as zero, since converted to size_t it would ask for an enormous
    // vector. Calling Init again empties every cell.
    columns_ = std::max(columns, 0);
    rows_ = std::max(rows, 0);
    cells_.assign(static_cast<size_t>(columns_) * static_cast<size_t>(rows_), nullptr);
}

void ButtonManager::SetButton(std::shared_ptr<ButtonObject> button, int32_t column, int32_t row)
{
    if (column < 0 || column >= columns_ || row < 0 || row >= rows_) {
        return;
    }
    // With 3 columns, column 2 of row 1 is cell 2 + 3 * 1 = 5.
    cells_[static_cast<size_t>(column + columns_ * row)] = std::move(button);
}

int32_t ButtonManager::SelectedIndex() const
{
    const auto found = std::find_if(cells_.begin(), cells_.end(),
                                    [](const auto& button) { return button && button->IsSelected(); });
    return found == cells_.end() ? kNone : static_cast<int32_t>(found - cells_.begin());
}

void ButtonManager::PushSelected()
{
    if (const int32_t index = SelectedIndex(); index != kNone) {
        cells_[static_cast<size_t>(index)]->Push();
    }
}

void ButtonManager::PushSelectedSecondary()
{
    if (const int32_t index = SelectedIndex(); index != kNone) {
        cells_[static_cast<size_t>(index)]->PushSecondary();
    }
}

void ButtonManager::MoveUp() { Move(Direction::Up); }
void ButtonManager::MoveDown() { Move(Direction::Down); }
void ButtonManager::MoveLeft() { Move(Direction::Left); }
void ButtonManager::MoveRight() { Move(Direction::Right); }

bool ButtonManager::IsUsable(int32_t index) const
{
    // The texture tested is the sprite's current one, not normalTexture or selectedTexture. The
    // index must lie inside the grid; it is not checked here.
    const auto& button = cells_[static_cast<size_t>(index)];
    return button && button->GetTexture() && button->enabled;
}

// Up and down wrap within the column, left and right within the row.
int32_t ButtonManager::Step(int32_t index, Direction direction) const
{
    const int32_t n = CellCount();
    const int32_t rowStart = index - index % columns_;
    switch (direction) {
    case Direction::Up:
        // Adding n keeps the left side of % from going negative: in 3 columns by 2 rows, up from
        // cell 1 gives (1 - 3 + 6) % 6 = 4, the bottom of the same column.
        return (index - columns_ + n) % n;
    case Direction::Down:
        return (index + columns_) % n;
    case Direction::Left:
        // The wrap is worked out on the column alone, then the row start is added back: with 3
        // columns, left from cell 3 gives 3 + (0 + 2) % 3 = 5.
        return rowStart + (index - rowStart + columns_ - 1) % columns_;
    case Direction::Right:
        return rowStart + (index - rowStart + 1) % columns_;
    }
    return index;
}

// The first usable cell stepping from `start`; `start` itself when the steps come back to it.
// With nothing selected, up starts one row below the grid, in column 0; a column without a
// usable cell then gives no target.
int32_t ButtonManager::FindTarget(int32_t start, Direction direction) const
{
    const int32_t n = CellCount();
    if (start == kNone) {
        if (direction != Direction::Up) {
            // Cell 0 is returned without the IsUsable test, so a disabled button there can be
            // selected; Move still stops when the cell is empty.
            return 0;
        }
        for (int32_t candidate = n - columns_; candidate >= 0; candidate -= columns_) {
            if (IsUsable(candidate)) {
                return candidate;
            }
        }
        return kNone;
    }
    int32_t candidate = start;
    // Each step stays in one row or column, so the walk is back at `start` within n steps. With 3
    // columns, right from cell 4 past an unusable 5 reaches 3.
    for (int32_t steps = 0; steps < n; ++steps) {
        candidate = Step(candidate, direction);
        if (candidate == start || IsUsable(candidate)) {
            return candidate;
        }
    }
    return start;
}

void ButtonManager::Move(Direction direction)
{
    // Step takes remainders by columns_ and by the cell count, so an empty grid must not get that
    // far.
    if (cells_.empty()) {
        return;
    }
    const int32_t target = FindTarget(SelectedIndex(), direction);
    if (target == kNone || !cells_[static_cast<size_t>(target)]) {
        return;
    }
    SelectOnly(target);
}

void ButtonManager::SelectAt(int32_t index, bool movePointer)
{
    if (index >= 0 && index < CellCount() && cells_[static_cast<size_t>(index)]) {
        SelectOnly(index, movePointer);
        return;
    }
    // An index outside the grid, such as -1, or an empty cell clears the selection.
    for (const auto& button : cells_) {
        if (button) {
            button->Deselect();
        }
    }
}

// Deselecting first lets the button that was selected run its deselect callback even when it is
// selected again.
void ButtonManager::SelectOnly(int32_t index, bool movePointer)
{
    for (const auto& button : cells_) {
        if (button) {
            button->Deselect();
        }
    }
    const auto& target = cells_[static_cast<size_t>(index)];
    // Without the pointer move, a button the pointer is not over deselects itself at its next
    // update, unless keepsSelection is set.
    if (movePointer) {
        MoveCursorToCenter(*target);
    }
    target->Select();
}

void ButtonManager::KeepSelection()
{
    for (const auto& button : cells_) {
        if (!button) {
            continue;
        }
        button->keepsSelection = true;
        // The taker is skipped because it is already marked selected when this runs. The function
        // holds plain pointers, so the manager must outlive its buttons' use of it.
        button->onTakeSelection = [this, taker = button.get()] {
            for (const auto& other : cells_) {
                if (other && other.get() != taker) {
                    other->Deselect();
                }
            }
        };
    }
}

std::shared_ptr<ButtonManager> MakeButtonManager()
{
    return std::make_shared<ButtonManager>();
}

}  // namespace Kw::Scenes
