/*
 * Compares addresses with the last entry of the scene's layer list; a layer without a scene is not
 * top-most.
 */
#include "widgets/TopLayer.h"

#include "engine/Layer.h"
#include "engine/Scene.h"

namespace Kw::Scenes {

bool IsTopLayer(const eng::Layer& layer)
{
    const auto scene = layer.GetScene();
    return scene != nullptr && !scene->GetLayers().empty() && scene->GetLayers().back().get() == &layer;
}

}  // namespace Kw::Scenes
