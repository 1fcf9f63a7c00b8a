// deps: services
// expect: GetKeyboard.*is private within this context
// The same read through the engine core, which every screen can reach for its clock and its
// recorder.
#include "engine/Engine.h"
#include "engine/Layer2D.h"

class Screen : public eng::Layer2D {
protected:
    void UpdateAfterObjects() override
    {
#ifdef KW_PLANT
        if (eng::Engine::GetCore()->GetKeyboard()->GetKeyState(eng::core::Keys::Enter) ==
            eng::core::ButtonState::Push) {
            Dispose();
        }
#endif
    }
};
