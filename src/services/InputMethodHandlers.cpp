/*
 * Keeps the process-wide list of text boxes' input methods and routes the window's text events
 * into it. The core calls the registered hook, whose handler forwards to HookedWindowEvent, which
 * picks the entries by their owner's layer. The list shares ownership of the input methods but
 * only borrows the owners, so a box must take its entry out before it is destroyed.
 */
#include "services/InputMethodHandlers.h"

#include <algorithm>
#include <vector>

#include "engine/Layer2D.h"
#include "engine/Object2D.h"
#include "engine/SdlTextInput.h"
#include "engine/core/Core.h"
#include "services/InputDoor.h"

namespace vrl::InputMethod {

namespace {

struct Handler {
    std::shared_ptr<InputMethodSdl> inputMethod;
    const eng::Object2D* owner;
};

std::vector<Handler>& Handlers()
{
    static std::vector<Handler> handlers;
    return handlers;
}

class ListedHandlers : public eng::TextEventHandler {
public:
    bool OnTextEvent(const eng::TextEvent& event) override { return HookedWindowEvent(event); }
};

eng::TextEventHook& Hook()
{
    // The handler is built before the hook that refers to it. As function statics, both keep one
    // address, so unregistering names the same hook that was registered.
    static ListedHandlers handlers;
    static eng::TextEventHook hook(handlers);
    return hook;
}

bool OnTopLayer(const eng::Object2D& owner)
{
    const auto layer = owner.GetLayer();
    return layer != nullptr && InputDoor::IsTopLayer(*layer);
}

}  // namespace

std::shared_ptr<InputMethodSdl> CreateInputMethod()
{
    return std::make_shared<InputMethodSdl>(eng::GetSdlTextInput());
}

void AddWindowMessageHandler(std::shared_ptr<InputMethodSdl> handler, const eng::Object2D& owner)
{
    Handlers().push_back({std::move(handler), &owner});
}

void RemoveWindowMessageHandler(const InputMethod* handler)
{
    // An input method that is not listed is no error. TextBox2D relies on this, as it removes its
    // entry on release and again in its destructor.
    std::erase_if(Handlers(), [handler](const Handler& listed) { return listed.inputMethod.get() == handler; });
}

bool HookedWindowEvent(const eng::TextEvent& event)
{
    // Which boxes lie on top is settled before any takes the event, and the input methods are held
    // until the end: a box may be released by what the event causes.
    std::vector<std::shared_ptr<InputMethodSdl>> open;
    for (const Handler& handler : Handlers()) {
        if (OnTopLayer(*handler.owner)) {
            open.push_back(handler.inputMethod);
        }
    }
    // Stops at the first input method that takes the event. Backspace is never taken, so it passes
    // through all the open ones, and only enabled ones act on it.
    return std::any_of(open.begin(), open.end(),
                       [&event](const auto& handler) { return handler->OnWindowEvent(event); });
}

void InstallWindowMessageHook(eng::core::Core& core)
{
    eng::GetSdlTextInput().Synchronize();
    core.AddWindowEventHandler(&Hook());
}

void UninstallWindowMessageHook(eng::core::Core& core)
{
    core.RemoveWindowEventHandler(&Hook());
    Handlers().clear();
}

}  // namespace vrl::InputMethod
