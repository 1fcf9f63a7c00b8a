#include "view/Item.h"

#include <string>

#include "engine/Resources.h"
#include "model/client/Item.h"
#include "view/FieldProjection.h"

namespace Kw::Game {

namespace {

using ItemModel = KwM::Game::Item;

}  // namespace

Item::Item(ItemModel& model, const ItemLook& look) : ModelView(model), look_(look)
{
    SetDrawingPriority(kFlatPriorityBase);
    SetCenterPosition(look.center.X, look.center.Y);
}

Item::~Item() = default;

void Item::OnSetUp()
{
    if (!look_.sheet.empty()) {
        SetTexture(eng::LoadTexture2D(std::u16string(look_.sheet)));
        SetColor(eng::MakeColor(255, 255, 255, 255));
    }
    ShowCell();
    // It is drawn in the frame it is added, before its first update.
    PlaceOnField();
    const ItemModel& model = GetModel();
    PlayCue(kItemCreated, ProjectLifted(model.x, model.y, model.z), nullptr);
}

void Item::OnUpdate()
{
    ShowCell();
    if (GetModel().GetWorld() == nullptr) {
        return;
    }
    PlaceOnField();
    ++frames_;
}

void Item::PlaceOnField()
{
    const ItemModel& model = GetModel();
    const auto point = Projection::Ground(model.x, model.z);
    SetPosition(point.X, point.Y);
    // Summed in floats before the truncation, as units are.
    SetDrawingPriority(UnitPriority(point.Y, 0.0f));
}

// A sprite without its picture would be drawn as a plain rectangle, so it is hidden instead.
void Item::ShowCell()
{
    const bool shown = GetTexture() != nullptr && look_.cellSize > 0.0f;
    SetIsDrawn(shown);
    if (!shown) {
        return;
    }
    const int32_t cell = frames_ / look_.framesPerCell;
    const int32_t column = cell % look_.columns;
    const int32_t row = cell / look_.columns % look_.rows;
    SetSrc(static_cast<float>(column) * look_.cellSize, static_cast<float>(row) * look_.cellSize, look_.cellSize,
           look_.cellSize);
}

}  // namespace Kw::Game
