#pragma once

#include <memory>

#include "services/InputMethodSdl.h"

union SDL_Event;

namespace eng::core {
class Core;
}

// The window-message handler list: every text box's input method, in the order the boxes were
// made, offered each window event before the engine core handles it.
//
// The shell asks SDL for whole compositions before the engine starts:
//     vrl::InputMethod::AskForWholeCompositions();
// connects the list once, right after the engine started and before the main loop:
//     vrl::InputMethod::InstallWindowMessageHook(*eng::Engine::GetCore());
// and disconnects it before the engine is terminated:
//     vrl::InputMethod::UninstallWindowMessageHook(*eng::Engine::GetCore());
// (A chain of its own can instead offer each SDL_Event to HookedWindowEvent.)

namespace vrl::InputMethod {

// A new input method over the desktop's text input (SDL), not yet listed.
std::shared_ptr<InputMethodSdl> CreateInputMethod();

void AddWindowMessageHandler(std::shared_ptr<InputMethodSdl> handler);
// Removes every entry of that input method.
void RemoveWindowMessageHandler(const InputMethod* handler);

// Offers the event to the listed input methods in order, until one takes it; true when one did.
// An SDL_TEXTEDITING_EXT event is always taken: its text is freed here, as nothing after the input
// methods has a use for it.
bool HookedWindowEvent(const SDL_Event& event);

// Lets SDL deliver long compositions whole (SDL_TEXTEDITING_EXT). Called before the engine starts:
// SDL's hints have no lock, and its audio thread reads them as it starts.
void AskForWholeCompositions();
// Switches SDL's text input off until a text box takes text, and registers the handler list with
// the core.
void InstallWindowMessageHook(eng::core::Core& core);
// Unregisters the handler list and empties it (boxes still alive at shut-down are never
// released one by one).
void UninstallWindowMessageHook(eng::core::Core& core);

}  // namespace vrl::InputMethod
