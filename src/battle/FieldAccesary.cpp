/*
 * Places a decoration's picture so that its anchor meets a projected ground point, picks its
 * drawing band, and later adds a separate shadow object at the same spot.
 */
#include "battle/FieldAccesary.h"

#include "engine/Layer2D.h"
#include "view/FieldProjection.h"

namespace Kw::Game {

void FieldAccesary::Place(float x, float y, const StageParameter::Kind& kind)
{
    SetTexture(kind.texture);
    shadow_ = kind.shadow;
    const eng::Vector2DF screen = Projection::Ground(x, y);
    SetPosition(screen.X, screen.Y);
    int32_t width = kind.texture ? kind.texture->GetSize().X : 0;
    if (kind.sourceWidth != 0) {
        SetSrc(static_cast<float>(kind.sourceX), static_cast<float>(kind.sourceY), static_cast<float>(kind.sourceWidth),
               static_cast<float>(kind.sourceHeight));
        width = kind.sourceWidth;
    }
    // The anchor counts from the middle of the shown part, not of the whole texture: a source 100
    // wide with anchorX 10 puts the centre at column 60.
    SetCenterPosition(static_cast<float>(width / 2) + kind.anchorX, kind.anchorY);
    // Bridges are tested first, so a bridge keeps its fixed priority even when it has an anchor;
    // the other kinds are sorted by their screen row.
    if (kind.bridge) {
        SetDrawingPriority(kBridgePriority);
    } else if (kind.anchorX != 0.0f || kind.anchorY != 0.0f) {
        SetDrawingPriority(BandPriority(screen.Y, kStandingPriorityBase));
    } else {
        SetDrawingPriority(BandPriority(screen.Y, kFlatPriorityBase));
    }
}

void FieldAccesary::SetUp()
{
    const auto layer = GetLayer();
    // Place has to run before this, as the shadow texture and the position read here are the ones
    // it stored.
    if (!shadow_ || !layer) {
        return;
    }
    auto shadow = std::make_shared<eng::TextureObject2D>();
    shadow->SetTexture(shadow_);
    const eng::Vector2DF position = GetPosition();
    shadow->SetPosition(position.X, position.Y);
    const auto size = shadow_->GetSize();
    shadow->SetCenterPosition(static_cast<float>(size.X) * 0.5f, static_cast<float>(size.Y) * 0.5f);
    shadow->SetDrawingPriority(kShadowPriority);
    layer->AddObject(shadow);
}

}  // namespace Kw::Game
