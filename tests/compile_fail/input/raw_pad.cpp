// deps: services
// expect: GetJoystickContainer.*is private within this context
// A screen that reads the first gamepad's confirm button from the engine beside the door would hear
// it under a layer laid over the screen.
#include "engine/Engine.h"
#include "engine/Layer2D.h"

class Screen : public eng::Layer2D {
protected:
    void UpdateAfterObjects() override
    {
#ifdef KW_PLANT
        const auto* pad = eng::Engine::GetJoystickContainer()->GetJoystickAt(0);
        if (pad != nullptr &&
            pad->GetButtonState(static_cast<int32_t>(eng::core::PadButton::East)) == eng::core::ButtonState::Push) {
            Dispose();
        }
#endif
    }
};
