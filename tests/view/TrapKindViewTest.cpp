#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "TrapViewFixture.h"
#include "view/FieldProjection.h"
#include "view/TrapKinds.h"

namespace Kw::Game::Test {
namespace {

using Start = void (*)(KwM::Game::Trap&);

// Starts an attack by way of the state code. The view hears of it from the model, so it has to be
// on the field already, and the animation moves only with the frames that follow.
void StateAttacking(KwM::Game::Trap& trap)
{
    trap.SetStateCode(3);
}
// Calls the slot by hand instead of stepping the trap until it executes, so the test alone decides
// the frame in which the attack starts.
void Executed(KwM::Game::Trap& trap)
{
    trap.onExecuted();
}

// Runs of (cell, frames).
using Runs = std::vector<std::pair<int32_t, int32_t>>;

class TrapKindViewTest : public TrapViewFixture {
protected:
    // The cell shown in each of `frames` frames after the start.
    std::vector<int32_t> CellsAfter(const Trap& view, KwM::Game::Trap& trap, Start start, size_t frames)
    {
        // The start comes before the first recorded frame, so the first entry is the cell of the
        // first update after it. A frame stepped in between would shift the whole list by one.
        start(trap);
        std::vector<int32_t> cells;
        while (cells.size() < frames) {
            Frame();
            cells.push_back(Column(view));
        }
        return cells;
    }
    // Writes the runs out as one cell per frame: {{0, 4}, {1, 4}} becomes 0, 0, 0, 0, 1, 1, 1, 1.
    // The length of the result is also the number of frames the caller records.
    static std::vector<int32_t> Expand(const Runs& runs)
    {
        std::vector<int32_t> cells;
        for (const auto& [cell, count] : runs) {
            cells.insert(cells.end(), static_cast<size_t>(count), cell);
        }
        return cells;
    }
};

// Gives each view class the same signature, returning the base pointer, so that a table can hold
// the kinds as plain function pointers. The view it returns is not on the field yet; adding it is
// left to the caller.
template <class View>
std::shared_ptr<Trap> Make(KwM::Game::Trap& model)
{
    return std::make_shared<View>(model);
}

// Frame 1 is the first update after the start; the cells are those the sprite shows in it.
TEST_F(TrapKindViewTest, AttackAnimationShowsItsCellsFrameByFrame)
{
    // The blow-off floor, for example, shows cell 0 in frame 1, cell 1 in frames 2 to 11, cell 2
    // in 12 to 21, cell 3 in 22 to 55 and cell 0 again from 56. The stun floor goes round its six
    // cells in 30 frames and begins again. The DoT tower's sprite stays on cell 0 throughout. What
    // follows the last run of a row is not compared.
    const struct {
        const char* name;
        std::shared_ptr<Trap> (*make)(KwM::Game::Trap&);
        Start start;
        Runs cells;
    } cases[] = {
        {"AttackingFloor",
         &Make<TrapView<TrapLooks::kAttackingFloor>>,
         &StateAttacking,
         {{0, 4}, {1, 4}, {2, 4}, {3, 4}, {4, 10}}},
        {"HeavyFireTower",
         &Make<TrapView<TrapLooks::kHeavyFireTower>>,
         &Executed,
         {{1, 10}, {2, 10}, {3, 10}, {2, 10}}},
        {"BlowOffFloor",
         &Make<TrapView<TrapLooks::kBlowOffFloor>>,
         &StateAttacking,
         {{0, 1}, {1, 10}, {2, 10}, {3, 34}, {0, 10}}},
        {"AttackingTower",
         &Make<TrapView<TrapLooks::kAttackingTower>>,
         &StateAttacking,
         {{0, 5}, {1, 5}, {2, 5}, {3, 5}, {4, 5}, {5, 5}, {6, 10}}},
        {"StunFloor",
         &Make<TrapView<TrapLooks::kStunFloor>>,
         &StateAttacking,
         {{0, 5}, {1, 5}, {2, 5}, {3, 5}, {4, 5}, {5, 5}, {0, 5}, {1, 5}}},
        {"FlameTower", &Make<TrapView<TrapLooks::kFlameTower>>, &StateAttacking, {{0, 1}, {1, 10}, {2, 10}}},
        {"CannonTower",
         &Make<TrapView<TrapLooks::kCannonTower>>,
         &Executed,
         {{0, 1}, {1, 10}, {2, 10}, {3, 10}, {4, 10}}},
        {"DoTTower", &Make<TrapView<TrapLooks::kDoTTower>>, &StateAttacking, {{0, 30}}},
    };
    for (const auto& c : cases) {
        auto& trap = AddTrap();
        const auto view = c.make(trap);
        field->AddObject(view);
        // Three frames without a start must leave the sprite on its first cell; the animation may
        // not run by itself.
        Frame(3);
        EXPECT_EQ(Column(*view), 0) << c.name;
        const auto expected = Expand(c.cells);
        EXPECT_EQ(CellsAfter(*view, trap, c.start, expected.size()), expected) << c.name;
        // The removal takes effect with the next frame, so one is stepped before the next kind
        // comes.
        field->RemoveObject(view);
        Frame();
    }
}

// A start that comes while an attack runs begins it again, sound and effect included; a reset
// goes back to the first cell and stays there.
TEST_F(TrapKindViewTest, RestartReplaysTheAttackAndResetHoldsTheFirstCell)
{
    // The floor is restarted by leaving state 3 and coming back to it with no frame in between,
    // the tower by its executed slot. Their resets differ in the same way: state 0 for the floor,
    // the end of the cycle for the tower.
    const struct {
        const char* name;
        std::shared_ptr<Trap> (*make)(KwM::Game::Trap&);
        std::function<void(KwM::Game::Trap&)> restart;
        std::function<void(KwM::Game::Trap&)> reset;
        const char* sound;
        const char16_t* effect;
    } cases[] = {
        {"AttackingFloor", &Make<TrapView<TrapLooks::kAttackingFloor>>,
         [](KwM::Game::Trap& trap) {
             trap.SetStateCode(8);  // means nothing to a floor
             trap.SetStateCode(3);
         },
         [](KwM::Game::Trap& trap) { trap.SetStateCode(0); }, "SoundEffect/GameBasic/Trap_AttackingFloor.wav",
         u"Effect/TRAP_ATTACKING_FLOOR.efk"},
        {"HeavyFireTower", &Make<TrapView<TrapLooks::kHeavyFireTower>>,
         [](KwM::Game::Trap& trap) { trap.onExecuted(); }, [](KwM::Game::Trap& trap) { trap.onCycleEnded(); },
         "SoundEffect/GameBasic/Trap_HeavyFireTower.wav", u"Effect/TRAP_HEAVYFIRE_TOWER.efk"},
    };
    for (const auto& c : cases) {
        auto& trap = AddTrap(64.0f, 32.0f);
        const auto view = c.make(trap);
        field->AddObject(view);
        Frame();
        // Takes out whatever adding the view has played, so that the exact comparison below sees
        // the attack's sound alone.
        TakeSounds();
        // Both kinds are started by the state code here, the heavy fire tower too. Its restart
        // then comes through onExecuted, so either way in has to lead to the same attack.
        StateAttacking(trap);
        // Twelve frames are well inside the attack: at four frames a cell the floor is on cell 2
        // by then. The sound must have come once in that time, not once a frame.
        Frame(12);
        EXPECT_EQ(TakeSounds(), std::vector<std::string>{c.sound}) << c.name;
        const auto first = EffectsOf(c.effect);
        ASSERT_EQ(first.size(), 1u) << c.name;
        EXPECT_FLOAT_EQ(first[0]->GetPosition().Y, ProjectLifted(64.0f, 0.0f, 32.0f).Y);
        EXPECT_NE(Column(*view), 0) << c.name;

        c.restart(trap);
        Frame();
        EXPECT_EQ(TakeSounds(), std::vector<std::string>{c.sound}) << c.name;
        // The first effect is not stopped by the restart and still plays beside the new one, hence
        // two. The burst effects further down behave differently: there the old one is asked to
        // stop.
        EXPECT_EQ(EffectsOf(c.effect).size(), 2u) << c.name;
        // One frame after the restart the count is 1; had the first attack simply gone on, it
        // would be 13.
        EXPECT_EQ(view->GetAnimationCounter(), 1) << c.name;

        c.reset(trap);
        Frame(60);
        EXPECT_EQ(Column(*view), 0) << c.name;
        // The counter is parked at its idle value and does not count on from zero, so no later
        // frame can bring back a cell or a sound.
        EXPECT_EQ(view->GetAnimationCounter(), Trap::kIdle) << c.name;
        EXPECT_TRUE(TakeSounds().empty()) << c.name;
        field->RemoveObject(view);
        Frame();
    }
}

// Each kind has its own order of rows, so the same facing can give different ones: (1, 0) is row 3
// for the attacking tower, 1 for the blow-off floor and the flame tower, and 7 for the cannon.
TEST_F(TrapKindViewTest, FacingPicksTheRow)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The flame tower takes a facing as straight only when it is close to an axis: 0.05 to the
    // side still gives row 2, 0.15 falls to row 0. The cannon tower has a row of its own for the
    // diagonal. A facing that is not a number must still give a row, 0 for the flame tower and 7
    // for the cannon.
    const struct {
        const char* name;
        std::shared_ptr<Trap> (*make)(KwM::Game::Trap&);
        float dx, dy;
        int32_t row;
    } cases[] = {
        {"AttackingTower", &Make<TrapView<TrapLooks::kAttackingTower>>, 0, 1, 2},
        {"AttackingTower", &Make<TrapView<TrapLooks::kAttackingTower>>, 1, 0, 3},
        {"AttackingTower", &Make<TrapView<TrapLooks::kAttackingTower>>, 0, -1, 0},
        {"AttackingTower", &Make<TrapView<TrapLooks::kAttackingTower>>, -1, 0, 1},
        {"AttackingTower", &Make<TrapView<TrapLooks::kAttackingTower>>, 0.7f, 0.7f, 0},
        {"BlowOffFloor", &Make<TrapView<TrapLooks::kBlowOffFloor>>, 0, 1, 0},
        {"BlowOffFloor", &Make<TrapView<TrapLooks::kBlowOffFloor>>, 1, 0, 1},
        {"BlowOffFloor", &Make<TrapView<TrapLooks::kBlowOffFloor>>, 0, -1, 2},
        {"BlowOffFloor", &Make<TrapView<TrapLooks::kBlowOffFloor>>, -1, 0, 3},
        {"FlameTower", &Make<TrapView<TrapLooks::kFlameTower>>, 0.05f, 0.95f, 2},
        {"FlameTower", &Make<TrapView<TrapLooks::kFlameTower>>, 0.15f, 0.95f, 0},
        {"FlameTower", &Make<TrapView<TrapLooks::kFlameTower>>, 1, 0, 1},
        {"FlameTower", &Make<TrapView<TrapLooks::kFlameTower>>, 0, -1, 0},
        {"FlameTower", &Make<TrapView<TrapLooks::kFlameTower>>, -1, 0, 3},
        {"FlameTower", &Make<TrapView<TrapLooks::kFlameTower>>, nan, 1, 0},
        {"CannonTower", &Make<TrapView<TrapLooks::kCannonTower>>, 0.7f, 0.7f, 0},
        {"CannonTower", &Make<TrapView<TrapLooks::kCannonTower>>, 1, 0, 7},
        {"CannonTower", &Make<TrapView<TrapLooks::kCannonTower>>, 0, 1, 1},
        {"CannonTower", &Make<TrapView<TrapLooks::kCannonTower>>, -1, 0, 3},
        {"CannonTower", &Make<TrapView<TrapLooks::kCannonTower>>, 0, -1, 5},
        {"CannonTower", &Make<TrapView<TrapLooks::kCannonTower>>, nan, nan, 7},
    };
    auto& trap = AddTrap();
    for (const auto& c : cases) {
        // Set before the view is made, so the row is already right after the view's first frame.
        // This also overwrites the diagonal left by the case before.
        trap.facingX = c.dx;
        trap.facingZ = c.dy;
        const auto view = c.make(trap);
        field->AddObject(view);
        Frame();
        EXPECT_EQ(Row(*view), c.row) << c.name << " " << c.dx << "," << c.dy;
        // The tower turns with its model.
        trap.facingX = 0.7f;
        trap.facingZ = 0.7f;
        Frame();
        // The diagonal is row 0 for all four kinds in the table, so one expectation serves every
        // case.
        EXPECT_EQ(Row(*view), 0) << c.name;
        field->RemoveObject(view);
        Frame();
    }
}

// The attacking tower's picture faces one way: rows 1 and 2 are drawn mirrored about another point.
TEST_F(TrapKindViewTest, AttackingTowerMirrorsTwoOfItsRows)
{
    auto& trap = AddTrap();
    const auto view = AddView<TrapView<TrapLooks::kAttackingTower>>(trap);
    // By the table above, (-1, 0) is row 1 and (0, 1) is row 2, the two mirrored rows.
    const struct {
        float dx, dy;
        bool mirrored;
        float centerX;
    } cases[] = {{-1, 0, true, 64.0f}, {0, 1, true, 64.0f}, {1, 0, false, 156.0f}, {0, -1, false, 156.0f}};
    // One view goes through all four facings, mirrored ones first, so the flag and the centre must
    // also go back when the tower turns away, not only be set.
    for (const auto& c : cases) {
        trap.facingX = c.dx;
        trap.facingZ = c.dy;
        Frame();
        EXPECT_EQ(view->GetCoreTextureObject()->GetTurnLR(), c.mirrored) << c.dx << "," << c.dy;
        EXPECT_FLOAT_EQ(Center(*view).X, c.centerX) << c.dx << "," << c.dy;
        EXPECT_FLOAT_EQ(Center(*view).Y, 96.0f);
    }
}

// The flame and the wind last as long as the burst: a restart replaces them, and the end of the
// burst, a reset or the trap's end ends them.
TEST_F(TrapKindViewTest, BurstEffectLastsAsLongAsTheBurst)
{
    // The raise is the height above the ground at which the effect sits: 20 for the flame, none
    // for the wind.
    const struct {
        const char* name;
        std::shared_ptr<Trap> (*make)(KwM::Game::Trap&);
        const char16_t* effect;
        float scale;
        float raise;
        const char* sound;
    } kinds[] = {
        {"FlameTower", &Make<TrapView<TrapLooks::kFlameTower>>, u"Effect/TRAP_FLAME_TOWER.efk", 4.0f, 20.0f,
         "SoundEffect/GameBasic/Fire_Attack.wav"},
        {"DoTTower", &Make<TrapView<TrapLooks::kDoTTower>>, u"Effect/TRAP_DOT_TOWER.efk", 5.0f, 0.0f,
         "SoundEffect/GameBasic/Wind_Attack.wav"},
    };
    // The first two ends arrive as state codes, the third by the trap losing all its HP. Each is
    // tried with both kinds, on a new trap every time, since the last one uses its trap up.
    const std::pair<const char*, std::function<void(KwM::Game::Trap&)>> ends[] = {
        {"state 8", [](KwM::Game::Trap& trap) { trap.SetStateCode(8); }},
        {"state 0", [](KwM::Game::Trap& trap) { trap.SetStateCode(0); }},
        {"vanished", [](KwM::Game::Trap& trap) { trap.SetHP(0.0f); }},
    };
    for (const auto& kind : kinds) {
        for (const auto& [endName, end] : ends) {
            auto& trap = AddTrap(64.0f, 32.0f);
            trap.facingX = 1.0f;
            trap.facingZ = 0.0f;
            const auto view = kind.make(trap);
            field->AddObject(view);
            Frame();
            TakeSounds();
            trap.SetStateCode(3);
            Frame(2);
            EXPECT_EQ(TakeSounds(), std::vector<std::string>{kind.sound}) << kind.name;
            const auto first = view->GetRunningEffect();
            ASSERT_NE(first, nullptr) << kind.name;
            EXPECT_EQ(first->GetPath(), kind.effect);
            EXPECT_EQ(first->GetLayer(), field);
            EXPECT_FLOAT_EQ(first->GetScale().X, kind.scale);
            EXPECT_FLOAT_EQ(first->GetPosition().Y, ProjectLifted(64.0f, kind.raise, 32.0f).Y) << kind.name;

            trap.SetStateCode(1);  // means nothing to a tower
            Frame(30);
            // Thirty frames after a code the tower does not know, the effect is still the same
            // object and has not been asked to stop.
            EXPECT_EQ(view->GetRunningEffect(), first) << kind.name;
            EXPECT_FALSE(first->stopRequested) << kind.name;
            trap.SetStateCode(3);
            Frame();
            EXPECT_TRUE(first->stopRequested) << kind.name;
            const auto second = view->GetRunningEffect();
            ASSERT_NE(second, nullptr);
            EXPECT_NE(second, first);

            end(trap);
            // No frame is stepped after the end: the view stops the effect and lets go of it
            // within the model's call, not in its next update.
            EXPECT_TRUE(second->stopRequested) << kind.name << " " << endName;
            EXPECT_EQ(view->GetRunningEffect(), nullptr) << kind.name << " " << endName;
            field->RemoveObject(view);
            // A stopped effect is still on the field while it dies away. Both the replaced one and
            // the last one must be gone after these frames, or they would pile up with every
            // burst.
            Frame(120);
            EXPECT_TRUE(Effects().empty()) << kind.name << " " << endName;
        }
    }
}

// The angle belongs to the running effect, which exists only once state 3 has started a burst. A
// facing of (0, 1) turns it by -180.
TEST_F(TrapKindViewTest, FlameIsTurnedAlongTheTowersFacing)
{
    auto& trap = AddTrap();
    trap.facingX = 0.0f;
    trap.facingZ = 1.0f;
    const auto view = AddView<TrapView<TrapLooks::kFlameTower>>(trap);
    trap.SetStateCode(3);
    Frame();
    ASSERT_NE(view->GetRunningEffect(), nullptr);
    EXPECT_FLOAT_EQ(view->GetRunningEffect()->facingAngle, -180.0f);
}

// The warp floor is drawn by its glow alone, which lies on the ground until the floor goes.
TEST_F(TrapKindViewTest, WarpFloorGlowsOnTheGroundUntilItGoes)
{
    auto& trap = AddTrap(64.0f, 32.0f);
    const auto view = AddView<TrapView<TrapLooks::kWarpFloor>>(trap);
    Frame();
    EXPECT_FALSE(view->GetIsDrawn());
    // The glow is there without any start, in the place where the burst towers keep their flame or
    // wind.
    const auto glow = view->GetRunningEffect();
    ASSERT_NE(glow, nullptr);
    EXPECT_EQ(glow->GetPath(), u"Effect/TRAP_WARP.efk");
    EXPECT_TRUE(glow->ground);
    EXPECT_EQ(glow->GetDrawingPriority(), kGroundEffectPriority);
    EXPECT_FLOAT_EQ(glow->GetScale().X, 8.0f);
    EXPECT_FLOAT_EQ(glow->GetPosition().Y, ProjectLifted(64.0f, 2.0f, 32.0f).Y);

    TakeSounds();
    trap.onExecuted();
    Frame();
    EXPECT_EQ(TakeSounds(), std::vector<std::string>{"SoundEffect/GameBasic/Warp_Attack.wav"});
    // Executing only adds a sound. The glow must outlast these 200 frames, while a stopped effect
    // is gone within 120, so it neither runs out nor is ended by the warp.
    Frame(200);
    EXPECT_EQ(glow->GetLayer(), field);
    EXPECT_FALSE(glow->stopRequested);

    field->RemoveObject(view);
    Frame();
    EXPECT_TRUE(glow->stopRequested);
    Frame(120);
    EXPECT_TRUE(Effects().empty());
}

}  // namespace
}  // namespace Kw::Game::Test
