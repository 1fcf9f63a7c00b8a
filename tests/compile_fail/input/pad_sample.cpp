// deps: services
// expect: Instance.*is private within this context
// The stick as the shell samples it, read beside the door: the menu under a layer would move with
// it.
#include "engine/Layer2D.h"
#include "services/GamepadState.h"

class Menu : public eng::Layer2D {
protected:
    void UpdateAfterObjects() override
    {
#ifdef KW_PLANT
        if (GamepadState::Instance().Positive(1) == eng::core::ButtonState::Push) {
            Dispose();
        }
#endif
    }
};
