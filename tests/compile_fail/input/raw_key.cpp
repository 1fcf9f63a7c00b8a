// deps: services
// expect: GetKeyboard.*is private within this context
// A screen that reads Enter from the engine's keyboard beside the door would hear it under a layer
// laid over the screen.
#include "engine/Engine.h"
#include "engine/Layer2D.h"

class Screen : public eng::Layer2D {
protected:
    void UpdateAfterObjects() override
    {
#ifdef KW_PLANT
        if (eng::Engine::GetKeyboard()->GetKeyState(eng::core::Keys::Enter) == eng::core::ButtonState::Push) {
            Dispose();
        }
#endif
    }
};
