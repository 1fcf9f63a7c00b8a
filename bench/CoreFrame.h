#pragma once

// The drawing half of one frame of the engine core, in the order the engine front drives it: the
// benchmarks that drive the core by hand draw their scene through this, so that they measure the
// frame the game draws.
#include <span>

#include "engine/core/Core.h"
#include "engine/core/Objects.h"

namespace bench {

// Draws the layers of the scene in order and shows the scene in the window.
inline void DrawCoreScene(eng::core::Core& core, eng::core::Scene& scene, std::span<eng::core::Layer2D* const> layers)
{
    scene.BeginDrawing();
    for (eng::core::Layer2D* layer : layers) {
        scene.PrepareLayer(layer);
        layer->BeginDrawing();
    }
    for (eng::core::Layer2D* layer : layers) layer->Draw();
    for (eng::core::Layer2D* layer : layers) layer->EndDrawing();
    scene.EndDrawing();
    core.DrawSceneToWindow(&scene);
    core.FinishDrawing();
}

}  // namespace bench
