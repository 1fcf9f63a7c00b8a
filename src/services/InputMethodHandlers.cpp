#include "services/InputMethodHandlers.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <vector>

#include "engine/core/Core.h"
#include "services/SdlTextInput.h"

namespace vrl::InputMethod {

namespace {

std::vector<std::shared_ptr<InputMethodSdl>>& Handlers()
{
    static std::vector<std::shared_ptr<InputMethodSdl>> handlers;
    return handlers;
}

class WindowMessageHook : public eng::core::WindowEventHandler {
public:
    bool OnWindowEvent(const void* sdlEvent) override { return HookedWindowEvent(*static_cast<const SDL_Event*>(sdlEvent)); }
};

WindowMessageHook& Hook()
{
    static WindowMessageHook hook;
    return hook;
}

}  // namespace

std::shared_ptr<InputMethodSdl> CreateInputMethod()
{
    return std::make_shared<InputMethodSdl>(GetSdlTextInput());
}

void AddWindowMessageHandler(std::shared_ptr<InputMethodSdl> handler)
{
    Handlers().push_back(std::move(handler));
}

void RemoveWindowMessageHandler(const InputMethod* handler)
{
    std::erase_if(Handlers(), [handler](const auto& listed) { return listed.get() == handler; });
}

bool HookedWindowEvent(const SDL_Event& event)
{
    // A handler's box may be released by what the event causes: work on a copy that holds every
    // input method until the end.
    const auto handlers = Handlers();
    const bool taken = std::any_of(handlers.begin(), handlers.end(),
                                   [&event](const auto& handler) { return handler->OnWindowEvent(event); });
    if (event.type == SDL_TEXTEDITING_EXT) {
        SDL_free(event.editExt.text);
        return true;
    }
    return taken;
}

void AskForWholeCompositions()
{
    SDL_SetHint(SDL_HINT_IME_SUPPORT_EXTENDED_TEXT, "1");
}

void InstallWindowMessageHook(eng::core::Core& core)
{
    GetSdlTextInput().Synchronize();
    core.AddWindowEventHandler(&Hook());
}

void UninstallWindowMessageHook(eng::core::Core& core)
{
    core.RemoveWindowEventHandler(&Hook());
    Handlers().clear();
}

}  // namespace vrl::InputMethod
