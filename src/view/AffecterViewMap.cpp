/*
 * Keeps at most one look per status code and moves the looks with their holder. A look is shared
 * with the layer that shows it, so dropping it from the map does not end it: each path that lets
 * one go sets its stop flag first.
 */
#include "view/AffecterViewMap.h"

#include "engine/Layer2D.h"
#include "model/client/HPObject.h"
#include "view/Effect.h"
#include "view/FieldProjection.h"
#include "view/ViewFactories.h"

namespace Kw::Game {

void AffecterViewMap::Add(eng::Layer2D& layer, uint8_t code, float x, float h, float y)
{
    auto view = CreateAffecterView(code);
    if (!view) {
        return;
    }
    SetFieldPosition(*view, x, h, y);
    layer.AddObject(view);
    // Indexing makes an empty entry for a new code, so a null pointer here means there is no look
    // to replace.
    auto& held = views_[code];
    // A looping look that is replaced would otherwise play on with nobody to stop it.
    if (held) {
        held->stopRequested = true;
    }
    held = std::move(view);
}

void AffecterViewMap::Remove(uint8_t code)
{
    const auto found = views_.find(code);
    if (found == views_.end()) {
        return;
    }
    found->second->stopRequested = true;
    views_.erase(found);
}

void AffecterViewMap::ShowCounted(eng::Layer2D& layer, const KwM::Game::HPObject& model)
{
    for (const uint8_t code : model.CountedVisualAffecters()) {
        // Without this test a look already running would be replaced, and so restarted, on each
        // call.
        if (!views_.contains(code)) {
            Add(layer, code, model.x, model.y, model.z);
        }
    }
}

void AffecterViewMap::Follow(float facingX, float facingZ, float x, float h, float y)
{
    if (views_.empty()) {
        return;
    }
    const float facing = EffectFacingDegrees(DirectionAngle(facingX, facingZ));
    for (const auto& [code, view] : views_) {
        view->facingAngle = facing;
        SetFieldPosition(*view, x, h, y);
    }
}

void AffecterViewMap::StopAll()
{
    for (const auto& [code, view] : views_) {
        view->stopRequested = true;
    }
    views_.clear();
}

}  // namespace Kw::Game
