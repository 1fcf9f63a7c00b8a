// deps: services
// expect: invalid initialization of reference of type .*const eng::InputPass&.* from expression of type .*eng::Layer
// A widget that reads the input of whatever layer is on top, so that a cover does not silence it.
#include "engine/Layer2D.h"
#include "engine/Scene.h"
#include "engine/TextureObject2D.h"
#include "services/InputDoor.h"

class Shortcut : public eng::TextureObject2D {
protected:
    void OnUpdate() override
    {
        const auto scene = GetLayer() != nullptr ? GetLayer()->GetScene() : nullptr;
        if (scene == nullptr || scene->GetLayers().empty()) {
            return;
        }
#ifdef KW_PLANT
        if (InputDoor::For(*scene->GetLayers().back()).Key(eng::core::Keys::Escape) == eng::core::ButtonState::Push) {
            Dispose();
        }
#endif
    }
};
