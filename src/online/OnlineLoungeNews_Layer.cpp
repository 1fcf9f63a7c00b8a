#include "online/OnlineLoungeNews_Layer.h"

#include <algorithm>
#include <ranges>

#include "engine/Scene.h"

namespace Kw::Scenes {

namespace {

OnlineLoungeNews_Layer* OpenNotice(const std::shared_ptr<eng::Layer>& layer)
{
    auto* notice = dynamic_cast<OnlineLoungeNews_Layer*>(layer.get());
    return notice != nullptr && layer->GetIsAlive() && !notice->ClosedByPlayer() ? notice : nullptr;
}

}  // namespace

void OnlineLoungeNews_Layer::UpdateAfterObjects()
{
    const auto scene = GetScene();
    if (!scene || !IsTopNotice() || !CloseAsked()) {
        return;
    }
    for (const auto& layer : scene->GetLayers() | std::views::reverse) {
        if (auto* notice = OpenNotice(layer)) {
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
    const auto top = std::ranges::find_if(layers | std::views::reverse,
                                          [](const auto& layer) { return OpenNotice(layer) != nullptr; });
    return top != (layers | std::views::reverse).end() && top->get() == this;
}

}  // namespace Kw::Scenes
