// deps: services widgets
// expect: GetInputPass.*is protected within this context
// A layer that reads the menus' keys with the pass of the layer on top of its scene.
#include "engine/Layer2D.h"
#include "engine/Scene.h"
#include "widgets/MenuInput.h"

class Screen : public eng::Layer2D {
protected:
    void UpdateAfterObjects() override
    {
        const auto scene = GetScene();
        if (scene == nullptr || scene->GetLayers().empty()) {
            return;
        }
#ifdef KW_PLANT
        if (Kw::Scenes::MenuInput::Confirm(scene->GetLayers().back()->GetInputPass())) {
            Dispose();
        }
#endif
    }
};
