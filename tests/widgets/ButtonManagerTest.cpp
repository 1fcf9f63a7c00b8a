// The button grid: where each move lands, what it skips, and what it runs on the way.
#include <string>

#include "menu/MenuTestSupport.h"
#include "widgets/ButtonManager.h"
#include "widgets/MenuSound.h"

namespace MenuTest {
namespace {

using Kw::Scenes::ButtonManager;
using Kw::Scenes::ButtonObject;

// Names a move as a value, so that a table row can hold it; Apply turns it into the call on the
// grid.
enum class Move { Up, Down, Left, Right };

class ButtonManagerTest : public MenuFixture {
protected:
    void SetUp() override
    {
        MenuFixture::SetUp();
        StartOnPlainScene();
    }

    // A grid from one letter per cell, row by row: B a usable button, d a disabled one, n one
    // without a texture, . an empty cell. Every button is 40 x 20, at (100 x column, 50 x row).
    void Build(int32_t columns, const std::string& cells)
    {
        // The length of the text must be a multiple of the columns, or the division drops the
        // unfinished row. "BBBBdB" in 2 columns gives 6 / 2 = 3 rows.
        const auto rows = static_cast<int32_t>(cells.size()) / columns;
        grid.Init(columns, rows);
        // Drops the buttons of an earlier Build and leaves null for each empty cell, so an index
        // here is the same as the index in the text.
        buttons.assign(cells.size(), nullptr);
        const auto texture = eng::CreateEmptyTextureShared(40, 20);
        for (size_t i = 0; i < cells.size(); ++i) {
            if (cells[i] == '.') {
                continue;
            }
            auto button = Kw::Scenes::MakeButtonObject();
            button->normalTexture = texture;
            button->selectedTexture = texture;
            // An n button keeps its normal and selected textures and lacks only the current one,
            // so it is the current texture that the skipping cases depend on.
            button->SetTexture(cells[i] == 'n' ? nullptr : texture);
            button->enabled = cells[i] != 'd';
            // Cell 5 in 3 columns is column 2, row 1, which puts its button at (200, 50).
            const auto column = static_cast<int32_t>(i) % columns, row = static_cast<int32_t>(i) / columns;
            button->SetPosition(100.0f * column, 50.0f * row);
            // The grid and the list hold the same button, so a test can select it or change it
            // behind the grid's back.
            grid.SetButton(button, column, row);
            buttons[i] = button;
        }
    }

    void Apply(Move move)
    {
        // There is no default case, so a compiler can warn when a new move is not handled here.
        switch (move) {
        case Move::Up: return grid.MoveUp();
        case Move::Down: return grid.MoveDown();
        case Move::Left: return grid.MoveLeft();
        case Move::Right: return grid.MoveRight();
        }
    }

    // The selected cells, as the grid sees them.
    std::vector<int> Selected() const
    {
        // Collects every selected cell in index order, so a test also notices a move that leaves
        // two buttons selected.
        std::vector<int> selected;
        for (size_t i = 0; i < buttons.size(); ++i) {
            if (buttons[i] && buttons[i]->IsSelected()) {
                selected.push_back(static_cast<int>(i));
            }
        }
        return selected;
    }

    ButtonManager grid;
    std::vector<std::shared_ptr<ButtonObject>> buttons;
};

// Start and expected are cell indices counted row by row, as in the text of the cells.
struct MoveCase {
    const char* what;
    int32_t columns;
    const char* cells;
    int start;  // -1: nothing selected
    Move move;
    int expected;  // -1: nothing selected afterwards
};

TEST_F(ButtonManagerTest, MovesLandWhereTheTableSays)
{
    // In "BBBBdB" with 2 columns, column 0 holds cells 0, 2 and 4. Moving up from nothing begins
    // at 4, finds it disabled and lands on 2. In "Bdn.B" with 1 column, moving down from 0 passes
    // cells 1, 2 and 3 and lands on 4.
    const MoveCase cases[] = {
        {"down from nothing takes cell 0", 1, "BBBB", -1, Move::Down, 0},
        {"left from nothing takes cell 0", 3, "BBBBBB", -1, Move::Left, 0},
        {"right from nothing takes cell 0 even when disabled", 3, "dBB", -1, Move::Right, 0},
        {"up from nothing takes the bottom of column 0", 1, "BBBB", -1, Move::Up, 3},
        {"up from nothing climbs to the lowest usable cell", 2, "BBBBdB", -1, Move::Up, 2},
        {"up from nothing finds no usable cell in column 0", 2, "dBnB.B", -1, Move::Up, -1},
        {"down from nothing with an empty cell 0", 1, ".BB", -1, Move::Down, -1},
        {"down steps one row", 1, "BBBB", 1, Move::Down, 2},
        {"down wraps from the bottom", 1, "BBBB", 3, Move::Down, 0},
        {"up wraps from the top", 1, "BBBB", 0, Move::Up, 3},
        {"down skips disabled, textureless and empty cells", 1, "Bdn.B", 0, Move::Down, 4},
        {"up stays in its column", 3, "BBBBBB", 4, Move::Up, 1},
        {"right wraps within its row", 3, "BBBBBB", 5, Move::Right, 3},
        {"left wraps within its row", 3, "BBBBBB", 3, Move::Left, 5},
        {"left over a disabled and an empty cell comes back", 3, "B.dBBB", 0, Move::Left, 0},
        {"right in a row of nothing else keeps the button", 3, "B..BBB", 0, Move::Right, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Build(c.columns, c.cells);
        if (c.start >= 0) {
            // Selects the button directly, so the grid has to learn the starting point from the
            // buttons themselves.
            buttons[static_cast<size_t>(c.start)]->Select();
        }
        Apply(c.move);
        // The whole list is compared, so the button that was left must also have been deselected.
        EXPECT_EQ(Selected(), c.expected < 0 ? std::vector<int>{} : std::vector<int>{c.expected});
        if (c.expected >= 0) {
            const auto& target = buttons[static_cast<size_t>(c.expected)];
            // A move also takes the mouse to the middle of the button it lands on, half of 40 x 20
            // from its corner. For cell 5 in 3 columns that is (200 + 20, 50 + 10) = (220, 60).
            const auto mouse = InputDoor::MousePosition();
            EXPECT_FLOAT_EQ(mouse.X, target->GetPosition().X + 20);
            EXPECT_FLOAT_EQ(mouse.Y, target->GetPosition().Y + 10);
        }
    }
}

TEST_F(ButtonManagerTest, AMoveBackToTheSameButtonRunsItsCallbacksAndSoundAgain)
{
    // Both other cells are disabled, so a move to the right passes them and wraps back to cell 0.
    Build(3, "Bdd");
    std::vector<std::string> calls;
    buttons[0]->onSelect = [&] { calls.push_back("select"); };
    buttons[0]->onDeselect = [&] { calls.push_back("deselect"); };
    buttons[0]->cursorSound = Kw::Scenes::LoadMenuSound(Kw::Scenes::kCursorInSound);
    buttons[0]->Select();
    // The first selection can leave a sound and a call of its own; both are cleared so that only
    // those of the move are counted.
    TakePlays();
    calls.clear();

    grid.MoveRight();
    // The order matters: the button is let go before it is taken again, even though it is the same
    // one.
    EXPECT_EQ(calls, (std::vector<std::string>{"deselect", "select"}));
    EXPECT_EQ(TakePlayedPaths(), std::vector<std::string>{"SoundEffect/GameUI/CursorIn.wav"});
    EXPECT_EQ(Selected(), std::vector<int>{0});
}

TEST_F(ButtonManagerTest, PushReachesOnlyTheFirstSelectedUsableButton)
{
    Build(1, "BBB");
    std::vector<int> pushed;
    for (int i = 0; i < 3; ++i) {
        // The index is captured by value because the callback runs after the loop has ended. The
        // secondary push adds 10, so the two kinds can be told apart in one list.
        buttons[static_cast<size_t>(i)]->onPush = [&pushed, i] { pushed.push_back(i); };
        buttons[static_cast<size_t>(i)]->onPushSecondary = [&pushed, i] { pushed.push_back(10 + i); };
    }
    // With nothing selected, a push must run no callback.
    grid.PushSelected();
    EXPECT_TRUE(pushed.empty());

    // Selecting on the buttons themselves leaves both selected. Button 2 is taken first, yet
    // button 1 gets the pushes, so the order of the cells decides and not the order of selection.
    buttons[2]->Select();
    buttons[1]->Select();
    grid.PushSelected();
    grid.PushSelectedSecondary();
    EXPECT_EQ(pushed, (std::vector<int>{1, 11}));

    pushed.clear();
    // Button 1 is still the first selected one, and being disabled it swallows the push: it is not
    // passed on to button 2, which was selected as well.
    buttons[1]->enabled = false;
    grid.PushSelected();
    EXPECT_TRUE(pushed.empty());
}

TEST_F(ButtonManagerTest, AnEmptyGridAndCellsOutsideItAreLeftAlone)
{
    // With no rows or columns there is nothing to wrap around, so each call has only to return
    // without touching a cell.
    grid.Init(0, 0);
    grid.MoveUp();
    grid.MoveDown();
    grid.MoveLeft();
    grid.MoveRight();
    grid.SelectAt(0);
    grid.PushSelected();

    Build(2, "BBBB");
    const auto stranger = Kw::Scenes::MakeButtonObject();
    // Column 2 lies outside a grid of 2 columns, although counted row by row it would be index 0 x
    // 2 + 2 = 2, a real cell. The column therefore needs its own check, or the button would land
    // in the next row.
    grid.SetButton(stranger, 2, 0);
    grid.SetButton(stranger, 0, 2);
    grid.SetButton(stranger, -1, 0);
    for (const auto& cell : grid.Cells()) {
        EXPECT_NE(cell, stranger);
    }
    // The refused buttons must not have made the grid grow past 2 x 2 cells.
    EXPECT_EQ(grid.Cells().size(), 4u);
}

TEST_F(ButtonManagerTest, SelectAtSelectsOnlyThatCellAndAnEmptyOneClearsTheSelection)
{
    Build(2, "BB.d");
    // Gives SelectAt an earlier selection that it has to clear.
    buttons[0]->Select();
    grid.SelectAt(3);
    EXPECT_EQ(Selected(), std::vector<int>{3});  // a disabled button can still be selected this way
    // Cell 2 is the empty one in "BB.d", so cell 3 must be let go although nothing takes its
    // place.
    grid.SelectAt(2);
    EXPECT_TRUE(Selected().empty());
}

}  // namespace
}  // namespace MenuTest
