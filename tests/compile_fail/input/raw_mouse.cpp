// deps: services
// expect: GetMouse.*is private within this context
// A button that reads the mouse's left button beside the door would be pushed through a layer laid
// over it.
#include "engine/Engine.h"
#include "engine/TextureObject2D.h"

class Button : public eng::TextureObject2D {
protected:
    void OnUpdate() override
    {
#ifdef KW_PLANT
        if (eng::Engine::GetMouse()->GetLeftButton() == eng::core::ButtonState::Push) {
            Dispose();
        }
#endif
    }
};
