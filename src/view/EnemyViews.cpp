#include "view/EnemyViews.h"

#include <cmath>

#include "engine/Engine.h"
#include "model/client/Charactor.h"
#include "view/Effect.h"
#include "view/FieldProjection.h"

namespace Kw::Game {

namespace {

// The robot's walk: one cycle of 120 frames through columns 1 to 6, each shown for the steps (of
// two frames) up to its last.
constexpr int32_t kWalkCycleFrames = 120;
constexpr int32_t kWalkStepFrames = 2;
constexpr int32_t kWalkColumnLastSteps[] = {10, 20, 30, 40, 50};
// Stopping: column 0 for 12 frames, then 7 until frame 32, then 8.
constexpr int32_t kStandColumn = 0;
constexpr int32_t kSettlingColumn = 7;
constexpr int32_t kSettledColumn = 8;
constexpr int32_t kSettlingFrom = 12;
constexpr int32_t kSettledFrom = 32;

constexpr std::u16string_view kGoalEffect = u"Effect/GOAL.efk";
constexpr float kGoalEffectScale = 4.0f;

}  // namespace

EnemyBrontaric::EnemyBrontaric(KwM::Game::Charactor& model) : Charactor(model, EnemyLooks::kBrontaric)
{
    const auto ground = Projection::Ground(model.x, model.z);
    SetPosition(ground.X, ground.Y);
}

void EnemyBrontaric::PlaceSprite()
{
    const KwM::Game::Charactor& model = GetModel();
    const auto ground = Projection::Ground(model.x, model.z);
    SetPosition(ground.X, ground.Y);
    const SheetGrid grid = GetSheetGrid();
    if (grid.columns > 0 && grid.rows > 0) {
        const int32_t row = FacingRow(DirectionAngle(model.facingX, model.facingZ), grid.rows);
        ShowCell(Column(), row, std::trunc(ActiveLook().cellSize));
    } else {
        ShowNoCell();
    }
    // The robot hangs from the feet of its normal look, whichever look is shown.
    const UnitLook& normal = GetData().normal;
    SetCenterPosition(normal.cellSize * 0.5f, normal.cellSize - normal.footOffset);
    SetDrawingPriority(UnitPriority(ground.Y, 0.0f));
}

int32_t EnemyBrontaric::Column() const
{
    if (GetModel().GetStateCode() == kWalkingState) {
        const int32_t step = GetFramesSinceAdded() % kWalkCycleFrames / kWalkStepFrames;
        int32_t column = 1;
        for (const int32_t last : kWalkColumnLastSteps) {
            column += step > last ? 1 : 0;
        }
        return column;
    }
    const int32_t stopped = GetFramesSinceStateChange();
    return stopped < kSettlingFrom ? kStandColumn : stopped < kSettledFrom ? kSettlingColumn : kSettledColumn;
}

EnemyMagicCircle::EnemyMagicCircle(KwM::Game::Charactor& model) : Charactor(model, EnemyLooks::kMagicCircle) {}

void EnemyMagicCircle::OnSetUp()
{
    Charactor::OnSetUp();
    const KwM::Game::Charactor& model = GetModel();
    goal_ = MakeEffectView(kGoalEffect);
    SetFieldPosition(*goal_, model.x, model.y, model.z);
    goal_->SetScale(kGoalEffectScale, kGoalEffectScale);
    eng::Engine::AddObject2D(goal_);
}

// The goal effect loops: it stops emitting and goes when its last particles have died.
void EnemyMagicCircle::OnTakenOff()
{
    if (goal_) {
        goal_->stopRequested = true;
        goal_.reset();
    }
    Charactor::OnTakenOff();
}

}  // namespace Kw::Game
