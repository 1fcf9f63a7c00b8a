#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/core/Core.h"

// The shell's hook into the window's event pump for the text boxes' input methods. Installed on
// the core at start-up, it offers every window event to the registered handlers in the order they
// were added, before the core handles the event itself; the first handler that consumes the event
// ends the round. Shut-down uninstalls it and empties the list. Main thread only.
//
// A text box's input method registers itself when the box is made and removes itself when the
// box is released. A handler receives the SDL_Event (as `const void*`) and returns true to consume
// it; it should let SDL_QUIT and events it does not use pass.
class InputMethodHooks final : public eng::core::WindowEventHandler {
public:
    using Handler = eng::core::WindowEventHandler;

    // The hooks of the process.
    static InputMethodHooks& Instance();

    InputMethodHooks() = default;
    InputMethodHooks(const InputMethodHooks&) = delete;
    InputMethodHooks& operator=(const InputMethodHooks&) = delete;

    // Appends the handler (a handler added twice is offered events twice).
    void Add(std::shared_ptr<Handler> handler);
    // Removes every entry of the handler; an unknown handler changes nothing.
    void Remove(const Handler* handler);
    size_t Count() const { return handlers_.size(); }

    // Start-up: the core offers its events to this list from now on (handlers already added stay).
    void Install(eng::core::Core& core);
    // Shut-down, while the core still lives: takes the hook off the core it was installed on and
    // empties the list.
    void Uninstall();

    // Offers the event to each handler, holding a reference to it for the call, so a handler that
    // removes itself or another one during the round is not destroyed under it.
    bool OnWindowEvent(const void* sdlEvent) override;

private:
    void Unhook();

    std::vector<std::shared_ptr<Handler>> handlers_;
    eng::core::Core* core_ = nullptr;
};
