/*
 * Draws one placed trap and keeps it in step with its model. The constructor hands Hear to the
 * ModelView base, which ties the model's notifications to the view's methods. Those mostly set the
 * attack counter, the sheet column or the held effect, and the drawing follows in OnUpdate, where
 * Animate steps the attack before SyncFromModel places the sprite. OnSetUp loads the picture and
 * sound before the first frame, and OnTakenOff ends the effects that could outlast the view.
 */
#include "view/Trap.h"

#include <cmath>
#include <limits>
#include <utility>

#include "engine/Engine.h"
#include "engine/Layer2D.h"
#include "model/client/Trap.h"
#include "services/GameSound.h"
#include "view/Effect.h"
#include "view/FieldProjection.h"

namespace Kw::Game {

namespace {

using TrapModel = KwM::Game::Trap;

constexpr uint8_t kStateIdle = 0;
constexpr uint8_t kStateAttacking = 3;
constexpr uint8_t kStateAttackOver = 8;
constexpr int32_t kEightRows = 8;
constexpr eng::core::Color kPlainTint = eng::MakeColor(255, 255, 255, 255);
// The trap a heroine would sell.
constexpr eng::core::Color kSellTint = eng::MakeColor(255, 0, 0, 255);

// The row of a facing along one of the axes (within 0.1 across it and beyond 0.9 along it); row 0
// for any other facing.
int32_t FourWayRow(const FourWayRows& rows, float dx, float dy)
{
    // The caller passes the model's facingZ as dy. A facing of (0.05, 1) gives plusY, while a
    // diagonal (0.7, 0.7) passes neither test and gives 0, as does a zero facing.
    const bool alongY = std::fabs(dx) < 0.1f;
    const bool alongX = std::fabs(dy) < 0.1f;
    if (alongY && dy > 0.9f) return rows.plusY;
    if (alongX && dx > 0.9f) return rows.plusX;
    if (alongY && dy < -0.9f) return rows.minusY;
    if (alongX && dx < -0.9f) return rows.minusX;
    return 0;
}

}  // namespace

// The base is built before look_, so the lambda carries its own copy of the trigger. The path is
// copied out of the look so that SetTexturePath can replace it and leave the look as it was.
Trap::Trap(TrapModel& model, const TrapLook& look)
    : ModelView(model, [trigger = look.trigger](Ears& ears, TrapModel& heard) { Hear(ears, heard, trigger); }),
      look_(look),
      texturePath_(look.texture)
{
    SetDrawingPriority(kFlatPriorityBase);
    SetCenterPosition(look.center.X, look.center.Y);
}

Trap::~Trap() = default;

void Trap::OnSetUp()
{
    // This has to come before ShowCell, which hides the sprite when there is no texture, as for a
    // look with an empty path.
    if (!texturePath_.empty()) {
        SetTexture(eng::LoadTexture2D(texturePath_));
    }
    ShowCell(cell_, TurnToFacing());
    if (!look_.attack.sound.empty()) {
        attackSound_ = eng::LoadSoundSource(std::u16string(look_.attack.sound), true);
    }
    if (!look_.placedEffect.path.empty()) {
        StopRunningEffect();
        running_ = PlaceRunningEffect(look_.placedEffect);
    }
    const TrapModel& model = GetModel();
    if (const auto layer = GetLayer()) {
        affecters_.ShowCounted(*layer, model);
    }
    // It is drawn in the frame it is added, before its first update.
    PlaceOnField();
    if (ShowsCreatedEffects(model.GetWorld())) {
        PlayCue(kTrapCreated, ProjectLifted(model.x, model.y, model.z), nullptr);
    }
}

void Trap::OnTakenOff()
{
    affecters_.StopAll();
    // A running effect may loop (the warp floor's always does): nobody else would end it.
    StopRunningEffect();
}

void Trap::OnUpdate()
{
    // A look without a trigger keeps the row and mirroring that OnSetUp gave it, even if the model
    // turns later.
    if (look_.trigger != TrapTrigger::kNone) {
        Animate();
    }
    SyncFromModel();
}

void Trap::StartAttack()
{
    // Only marks the start: the next Animate sees 0 and runs the sound and effects. Two notices
    // before the same frame, such as state 3 and the execution, therefore start them once.
    counter_ = 0;
}

void Trap::ResetAttack()
{
    // The column is cleared too, because Animate leaves it alone while idle and the last attack
    // picture would stay.
    counter_ = kIdle;
    cell_ = 0;
}

void Trap::StopRunningEffect()
{
    // Dropping the pointer after the request makes a second call harmless, so state 8, state 0 and
    // vanishing may follow each other in any order.
    if (running_) {
        running_->stopRequested = true;
        running_.reset();
    }
}

void Trap::AddAffecterView(uint8_t type)
{
    if (const auto layer = GetLayer()) {
        const TrapModel& model = GetModel();
        affecters_.Add(*layer, type, model.x, model.y, model.z);
    }
}

void Trap::RemoveAffecterView(uint8_t type)
{
    affecters_.Remove(type);
}

void Trap::OnStateChanged(uint8_t state)
{
    const bool burst = look_.trigger == TrapTrigger::kBurst;
    switch (state) {
    case kStateIdle:
        ResetAttack();
        if (burst) StopRunningEffect();
        break;
    case kStateAttacking: StartAttack(); break;
    // The counter runs on here, so the attack column stays until state 0 resets it.
    case kStateAttackOver:
        if (burst) StopRunningEffect();
        break;
    default: break;
    }
}

// The step of the attack: a newly computed column shows from the next frame on, unless the look
// takes it before the step.
void Trap::Animate()
{
    // The row is read while idle as well, so a resting tower still turns with its model.
    const int32_t row = TurnToFacing();
    if (!look_.cellBeforeStep) {
        ShowCell(cell_, row);
    }
    // With the rule n <= 10 ? 1 : ..., a fresh attack shows column 0 in its first frame and 1 from
    // the second; with cellBeforeStep it shows 1 at once.
    if (counter_ != kIdle) {
        if (look_.cellBeforeStep && look_.cellRule != nullptr) {
            cell_ = look_.cellRule(counter_);
        }
        // Tested before the step, so each start is seen in exactly one frame.
        if (counter_ == 0) {
            RunStartActions();
        }
        // Stops at the largest value, since signed overflow is undefined and an attack may go a
        // long time without a reset.
        if (counter_ < std::numeric_limits<int32_t>::max()) {
            ++counter_;
        }
        if (!look_.cellBeforeStep && look_.cellRule != nullptr) {
            cell_ = look_.cellRule(counter_);
        }
    }
    if (look_.cellBeforeStep) {
        ShowCell(cell_, row);
    }
}

void Trap::RunStartActions()
{
    PlaySE(attackSound_, 1.0f);
    const TrapModel& model = GetModel();
    ShowEffect(look_.attack.effect, look_.attack.scale, ProjectLifted(model.x, model.y, model.z), nullptr);
    if (!look_.startEffect.path.empty()) {
        // A restart within a burst replaces the running effect, which may loop.
        StopRunningEffect();
        running_ = PlaceRunningEffect(look_.startEffect);
    }
}

void Trap::SyncFromModel()
{
    // Frames without a world are not counted in frames_ either.
    if (GetModel().GetWorld() == nullptr) {
        return;
    }
    PlaceOnField();
    ++frames_;
}

void Trap::PlaceOnField()
{
    const TrapModel& model = GetModel();
    // The ground point leaves out the model's height, which only the status looks and effects
    // receive. Its Y also orders the sprite within its band.
    const auto point = Projection::Ground(model.x, model.z);
    SetPosition(point.X, point.Y);
    const bool standing = model.tower || model.barricade;
    SetDrawingPriority(BandPriority(point.Y, standing ? kStandingPriorityBase : kFlatPriorityBase));
    SetColor(model.highlight >= 1 ? kSellTint : kPlainTint);
    affecters_.Follow(model.facingX, model.facingZ, model.x, model.y, model.z);
}

int32_t Trap::TurnToFacing()
{
    const TrapModel& model = GetModel();
    int32_t row = 0;
    switch (look_.rows) {
    case TrapRows::kFirst: break;
    case TrapRows::kFourWay: row = FourWayRow(look_.fourWay, model.facingX, model.facingZ); break;
    case TrapRows::kEightWay: row = FacingRow(DirectionAngle(model.facingX, model.facingZ), kEightRows); break;
    }
    // The attacking tower has mask 0b0110: facing +y gives row 2, whose bit is set, so it is
    // mirrored about x = 64, which is its 220 cell width less the plain centre's 156. Facing -y
    // gives row 0 and the plain centre. The range check keeps the shift within the mask's eight
    // bits.
    if (look_.mirroredRows != 0) {
        const bool mirrored = row >= 0 && row < 8 && ((look_.mirroredRows >> row) & 1) != 0;
        const auto center = mirrored ? look_.mirroredCenter : look_.center;
        SetTurnLR(mirrored);
        SetCenterPosition(center.X, center.Y);
    }
    return row;
}

// A sprite without its picture would be drawn as a plain rectangle, so it is hidden instead.
void Trap::ShowCell(int32_t column, int32_t row)
{
    const bool shown = GetTexture() != nullptr;
    SetIsDrawn(shown);
    if (shown && look_.cellWidth > 0.0f && look_.cellHeight > 0.0f) {
        // With 128 by 128 cells, column 2 of row 1 starts at (256, 128).
        SetSrc(static_cast<float>(column) * look_.cellWidth, static_cast<float>(row) * look_.cellHeight,
               look_.cellWidth, look_.cellHeight);
    }
}

std::shared_ptr<Effect> Trap::PlaceRunningEffect(const RunningEffect& data) const
{
    const TrapModel& model = GetModel();
    auto effect = MakeEffectView(data.path);
    effect->ground = data.ground;
    // The angle is taken once, when the effect is placed; a direction of 30 degrees becomes -120.
    // Later turns of the model do not reach it.
    if (data.alongFacing) {
        effect->facingAngle = -(Degrees(DirectionAngle(model.facingX, model.facingZ)) + 90.0f);
    }
    SetFieldPosition(*effect, model.x, model.y + data.raise, model.z);
    effect->SetScale(data.scale, data.scale);
    eng::Engine::AddObject2D(effect);
    return effect;
}

// Status looks are followed for every trap, even one without a trigger; the attack notices are
// added only for the triggers that use them.
void Trap::Hear(Ears& ears, TrapModel& model, TrapTrigger trigger)
{
    ears.Follow(model.onVisualAffecterAdded,
                [](Trap& view, KwM::Game::HPObject&, uint8_t type) { view.AddAffecterView(type); });
    ears.Follow(model.onVisualAffecterRemoved,
                [](Trap& view, KwM::Game::HPObject&, uint8_t type) { view.RemoveAffecterView(type); });
    if (trigger == TrapTrigger::kNone) {
        return;
    }
    // The state as it was reported, not as it is when a kept notice is told.
    ears.Listen(
        model.onStateChanged, [](KwM::Game::HPObject& trap) { return trap.GetStateCode(); },
        [](Trap& view, uint8_t state) { view.OnStateChanged(state); });
    if (trigger == TrapTrigger::kStateAndCycle) {
        ears.Listen(model.onExecuted, [](Trap& view) { view.StartAttack(); });
        ears.Listen(model.onCycleEnded, [](Trap& view) { view.ResetAttack(); });
    }
    if (trigger == TrapTrigger::kBurst) {
        ears.Listen(model.onDestroyed,
                    [](Trap& view, TrapModel&, const KwM::Game::VanishingProperty&) { view.StopRunningEffect(); });
    }
}

}  // namespace Kw::Game
