// deps: services
// expect: GetKeyboard.*is private within this context
// A read of the engine's keyboard that follows a quote written as a character: a scan of the text
// would take the rest of the line for a string and miss the read; the compiler does not.
#include "engine/Engine.h"
#include "engine/Layer2D.h"

class QuoteKeyScreen : public eng::Layer2D {
protected:
    void UpdateAfterObjects() override
    {
#ifdef KW_PLANT
        // clang-format off
        const char quote = '"'; if (eng::Engine::GetKeyboard()->GetKeyState(eng::core::Keys::Enter) == eng::core::ButtonState::Push) Dispose();
        // clang-format on
        (void)quote;
#endif
    }
};
