/*
 * Draws a unit and keeps it in step with its model. The constructor puts the view on its unit and
 * hands Hear to the base; OnSetUp loads the look through ApplyLook, and OnUpdate then follows the
 * model, with PlaceSprite turning position, facing and age into a screen point and a sheet cell.
 * ApplyLook has to come before PlaceSprite, because the grid and the foot point are read from
 * active_. Model events wired in Hear start effects and sounds or reset a counter.
 */
#include "view/Charactor.h"

#include <iterator>
#include <string>

#include "engine/Layer2D.h"
#include "engine/Resources.h"
#include "model/client/Charactor.h"
#include "model/client/Player.h"
#include "rts/CellMath.h"
#include "view/Effect.h"
#include "view/FieldProjection.h"

namespace Kw::Game {

namespace {

using CharactorModel = KwM::Game::Charactor;

constexpr int32_t kWalkFrames = 15;   // frames per column while walking
constexpr int32_t kStandFrames = 30;  // and otherwise
constexpr float kEnlargedScale = 1.5f;
constexpr float kPowerUpScale = 2.0f;

std::shared_ptr<eng::core::Texture2D> LoadTexture(std::u16string_view path)
{
    return eng::LoadTexture2D(std::u16string(path));
}

// The number of whole cells along one side of a texture; 0 for a cell size of 0 or below.
int32_t CellsAlong(int32_t pixels, float cellSize)
{
    // A side of 400 pixels with cells of 96 gives 4, and the last 16 pixels belong to no cell. The
    // test comes first so that an unset cell size does not divide by zero.
    return cellSize > 0.0f ? RTS::SaturatingTrunc(static_cast<float>(pixels) / cellSize) : 0;
}

// Adds the sheet and shadow that ApplyLook loads for one look.
void AddUnitLookPictures(const UnitLook& look, PictureList& out)
{
    // These conditions mirror ApplyLook, so the list holds what a view will load; change both
    // together. The test also keeps the kind a valid index into kShadowTextures.
    if (look.shadowKind == kShadowSmall || look.shadowKind == kShadowMiddle) {
        out.push_back(kShadowTextures[look.shadowKind]);
    }
    if (!look.sheet.empty()) {
        out.push_back(look.sheet);
    }
}

}  // namespace

void AddLookPictures(const CharactorData& data, PictureList& out)
{
    AddUnitLookPictures(data.normal, out);
    // ApplyLook takes the enlarged look only when it has a sheet; without one its shadow is not
    // loaded either.
    if (!data.enlarged.sheet.empty()) {
        AddUnitLookPictures(data.enlarged, out);
    }
}

// It stands on its unit from the start: what reads a view's place in the frame it is added (the
// camera, a floating number) reads it before the layer sets the view up.
Charactor::Charactor(CharactorModel& model, const CharactorData& data)
    : ModelView(model, Hear), data_(data), active_(data.normal)
{
    const auto point = ProjectUnit(model.x, model.y, model.z);
    SetPosition(point.X, point.Y);
}

Charactor::~Charactor() = default;

void Charactor::OnSetUp()
{
    const CharactorModel& model = GetModel();
    // Set before ApplyLook, which reads the flag. OnUpdate compares the model with it and reloads
    // the look only on a change.
    enlarged_ = model.large;
    ApplyLook();
    if (ShowsCreatedEffects(model.GetWorld())) {
        PlayCue(data_.created, ProjectLifted(model.x, model.y, model.z), nullptr);
    }
    PlaceSprite();
    if (const auto layer = GetLayer()) {
        affecters_.ShowCounted(*layer, model);
    }
}

void Charactor::OnTakenOff()
{
    affecters_.StopAll();
}

void Charactor::OnUpdate()
{
    const CharactorModel& model = GetModel();
    // Returning here also holds the hit points, the status effects' place and both counters at
    // their last values.
    if (model.GetWorld() == nullptr) {
        return;
    }
    if (model.large != enlarged_) {
        enlarged_ = model.large;
        ApplyLook();
    }
    hp_ = model.hp;
    maxHp_ = model.maxHp;
    affecters_.Follow(model.facingX, model.facingZ, model.x, model.y, model.z);
    PlaceSprite();
    // Counted after PlaceSprite, so the first update still draws age 0, as OnSetUp did.
    ++framesSinceAdded_;
    ++framesSinceStateChange_;
}

void Charactor::DrawExtra()
{
    if (!shadow_) {
        return;
    }
    const auto size = shadow_->GetSize();
    const float width = static_cast<float>(size.X);
    const float height = static_cast<float>(size.Y);
    const auto position = GetPosition();
    // Centred on the unit's point at the texture's own size; the scale of an enlarged unit does
    // not enter these numbers.
    DrawRectangleImmediate({position.X - width * 0.5f, position.Y - height * 0.5f, width, height},
                           eng::MakeColor(255, 255, 255, 255), {0.0f, 0.0f, 1.0f, 1.0f}, shadow_,
                           eng::core::AlphaBlend::Blend, kShadowPriority);
}

void Charactor::PlaceSprite()
{
    const CharactorModel& model = GetModel();
    const auto point = ProjectUnit(model.x, model.y, model.z);
    SetPosition(point.X, point.Y);
    const SheetGrid grid = GetSheetGrid();
    // A missing texture, or one smaller than a cell, gives a count of 0, which would make the
    // modulo below divide by zero.
    if (grid.columns > 0 && grid.rows > 0) {
        const int32_t row = FacingRow(DirectionAngle(model.facingX, model.facingZ), grid.rows);
        // At age 47 a walking unit gets 47 / 15 = 3 and any other 47 / 30 = 1, wrapped to the
        // sheet's columns. The age is not reset on a state change, so the column can jump when a
        // unit starts or stops walking.
        const int32_t frame = framesSinceAdded_ / (model.GetStateCode() == kWalkingState ? kWalkFrames : kStandFrames);
        ShowCell(frame % grid.columns, row, active_.cellSize);
    } else {
        ShowNoCell();
    }
    // Anchors the sprite at the feet, not at the middle of the cell: a cell of 96 with a foot
    // offset of 15 gives (48, 81).
    SetCenterPosition(active_.cellSize * 0.5f, active_.cellSize - active_.footOffset);
    SetDrawingPriority(UnitPriority(point.Y, model.y));
}

void Charactor::ApplyLook()
{
    // An enlarged look with its own sheet leaves the scale alone. Otherwise the normal sheet is
    // stretched, and the same branch brings the scale back to 1.0 when the unit shrinks again.
    if (enlarged_ && !data_.enlarged.sheet.empty()) {
        active_ = data_.enlarged;
    } else {
        active_ = data_.normal;
        const float scale = enlarged_ ? kEnlargedScale : 1.0f;
        SetScale(scale, scale);
    }
    if (active_.shadowKind == kShadowSmall || active_.shadowKind == kShadowMiddle) {
        shadow_ = LoadTexture(kShadowTextures[active_.shadowKind]);
    }
    if (!active_.sheet.empty()) {
        SetTexture(LoadTexture(active_.sheet));
        // The first cell is only a start: OnSetUp and OnUpdate both call PlaceSprite afterwards,
        // which picks the real one.
        SetSrc(0.0f, 0.0f, active_.cellSize, active_.cellSize);
    }
}

Charactor::SheetGrid Charactor::GetSheetGrid() const
{
    const auto& texture = GetTexture();
    if (!texture) {
        return {};
    }
    const auto size = texture->GetSize();
    return {CellsAlong(size.X, active_.cellSize), CellsAlong(size.Y, active_.cellSize)};
}

void Charactor::ShowCell(int32_t column, int32_t row, float cellSize)
{
    // Column 2 and row 3 of a sheet with cells of 96 start at pixel (192, 288).
    SetSrc(static_cast<float>(column) * cellSize, static_cast<float>(row) * cellSize, cellSize, cellSize);
    // Undoes an earlier ShowNoCell; without it a sprite hidden once would stay hidden after its
    // sheet gets cells.
    SetIsDrawn(true);
}

// A sprite without a cell would show its whole texture or, without one, a plain rectangle; hiding
// it hides the shadow too, which would stand alone.
void Charactor::ShowNoCell()
{
    SetIsDrawn(false);
}

void Charactor::AddAffecterView(uint8_t code)
{
    // Outside a layer there is nothing to add the effect to; OnSetUp shows the ones the model
    // counts by then.
    if (const auto layer = GetLayer()) {
        const CharactorModel& model = GetModel();
        affecters_.Add(*layer, code, model.x, model.y, model.z);
    }
}

void Charactor::RemoveAffecterView(uint8_t code)
{
    affecters_.Remove(code);
}

void Charactor::ShowVanishEffect()
{
    PlayCue(data_.destroyed, GetPosition(), nullptr);
}

void Charactor::ShowPowerUpEffect(int32_t index)
{
    // Keeps the array read below in range; the cast makes the comparison a signed one.
    if (index < 0 || index >= static_cast<int32_t>(std::size(kPowerUpEffects))) {
        return;
    }
    PlayCue({kPowerUpEffects[index], kPowerUpScale, kPowerUpSound}, GetPosition(), nullptr);
}

void Charactor::PlayChangeSlotSound()
{
    PlayViewSound(kChangeSlotSound);
}

void Charactor::Hear(Ears& ears, CharactorModel& model)
{
    ears.Listen(model.onStateChanged, [](Charactor& view, KwM::Game::HPObject&) { view.framesSinceStateChange_ = 0; });
    ears.Listen(model.onDeath,
                [](Charactor& view, CharactorModel&, const KwM::Game::VanishingProperty&) { view.ShowVanishEffect(); });
    ears.Follow(model.onVisualAffecterAdded,
                [](Charactor& view, KwM::Game::HPObject&, uint8_t code) { view.AddAffecterView(code); });
    ears.Follow(model.onVisualAffecterRemoved,
                [](Charactor& view, KwM::Game::HPObject&, uint8_t code) { view.RemoveAffecterView(code); });
    ears.Listen(model.onItem, [](Charactor& view, uint8_t, int32_t index) { view.ShowPowerUpEffect(index); });
    // The slot event belongs to Player, so for other units the cast gives null and nothing is
    // wired.
    if (auto* heroine = dynamic_cast<KwM::Game::Player*>(&model)) {
        ears.Listen(heroine->onMenuSlot, [](Charactor& view, int32_t) { view.PlayChangeSlotSound(); });
    }
}

}  // namespace Kw::Game
