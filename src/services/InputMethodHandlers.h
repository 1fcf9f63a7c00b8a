#pragma once

#include <memory>

#include "engine/TextEventHook.h"
#include "services/InputMethodSdl.h"

namespace eng {
class Object2D;
namespace core {
class Core;
}
}  // namespace eng

// The window-message handler list: every text box's input method, in the order the boxes were
// made, offered each text event of the window before the engine core handles it.
//
// The shell asks SDL for whole compositions before the engine starts:
//     eng::TextEventHook::AskForWholeCompositions();
// connects the list once, right after the engine started and before the main loop:
//     vrl::InputMethod::InstallWindowMessageHook(*eng::Engine::GetCore());
// and disconnects it before the engine is terminated:
//     vrl::InputMethod::UninstallWindowMessageHook(*eng::Engine::GetCore());

namespace vrl::InputMethod {

// A new input method over the desktop's text input, not yet listed.
std::shared_ptr<InputMethodSdl> CreateInputMethod();

// Lists the input method of the text box `owner`, which removes it before it goes away.
void AddWindowMessageHandler(std::shared_ptr<InputMethodSdl> handler, const eng::Object2D& owner);
// Removes every entry of that input method.
void RemoveWindowMessageHandler(const InputMethod* handler);

// Offers the event to the listed input methods in order, until one takes it; true when one did.
// Typed text is for the layer on top, as every other input is: an input method whose box lies in
// no layer, or under another layer, is not offered it, even in the first frame of that layer
// (before the box has seen the layer and let go of the text input).
bool HookedWindowEvent(const eng::TextEvent& event);

// Switches SDL's text input off until a text box takes text, and registers the handler list with
// the core.
void InstallWindowMessageHook(eng::core::Core& core);
// Unregisters the handler list and empties it (boxes still alive at shut-down are never
// released one by one).
void UninstallWindowMessageHook(eng::core::Core& core);

}  // namespace vrl::InputMethod
