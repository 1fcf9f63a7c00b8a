/*
 * Closes the scene's stacked notices together on one press. The topmost open notice alone reads
 * the request and then closes the open ones from the top down, itself first.
 */
#include "online/OnlineLoungeNews_Layer.h"

#include <algorithm>

#include "engine/Scene.h"

namespace Kw::Scenes {

namespace {

// Null for other layers, for dead ones and for notices the player has already closed, so a closing
// notice no longer counts as the top one.
OnlineLoungeNews_Layer* OpenNotice(const std::shared_ptr<eng::Layer>& layer)
{
    auto* notice = dynamic_cast<OnlineLoungeNews_Layer*>(layer.get());
    return notice != nullptr && layer->GetIsAlive() && !notice->ClosedByPlayer() ? notice : nullptr;
}

}  // namespace

void OnlineLoungeNews_Layer::UpdateAfterObjects()
{
    const auto scene = GetScene();
    // CloseAsked is tested last, so a covered notice does not read the press.
    if (!scene || !IsTopNotice() || !CloseAsked()) {
        return;
    }
    const auto& layers = scene->GetLayers();
    for (auto layer = layers.rbegin(); layer != layers.rend(); ++layer) {
        if (auto* notice = OpenNotice(*layer)) {
            notice->Close();
        }
    }
}

bool OnlineLoungeNews_Layer::IsTopNotice() const
{
    const auto scene = GetScene();
    if (!scene) {
        return false;
    }
    const auto& layers = scene->GetLayers();
    // Reverse iterators rather than a reversed view: the clang of the fuzz build cannot read the
    // standard library's views.
    const auto top =
        std::find_if(layers.rbegin(), layers.rend(), [](const auto& layer) { return OpenNotice(layer) != nullptr; });
    return top != layers.rend() && top->get() == this;
}

}  // namespace Kw::Scenes
