/*
 * Keeps one process-wide list of handlers and the core it is hooked to, and passes window events
 * from that core to the list.
 */
#include "app/shell/InputMethodHooks.h"

#include <algorithm>

InputMethodHooks& InputMethodHooks::Instance()
{
    static InputMethodHooks hooks;
    return hooks;
}

void InputMethodHooks::Add(std::shared_ptr<Handler> handler)
{
    if (handler) {
        handlers_.push_back(std::move(handler));
    }
}

void InputMethodHooks::Remove(const Handler* handler)
{
    std::erase_if(handlers_, [handler](const std::shared_ptr<Handler>& entry) { return entry.get() == handler; });
}

void InputMethodHooks::Install(eng::core::Core& core)
{
    // Leaves any earlier core first, so that a repeated Install does not stay registered twice.
    Unhook();
    core_ = &core;
    core_->AddWindowEventHandler(this);
}

void InputMethodHooks::Uninstall()
{
    Unhook();
    handlers_.clear();
}

void InputMethodHooks::Unhook()
{
    if (core_ != nullptr) {
        core_->RemoveWindowEventHandler(this);
        core_ = nullptr;
    }
}

bool InputMethodHooks::OnWindowEvent(const void* sdlEvent)
{
    // Iterates over a copy, because a handler that adds or removes entries would invalidate
    // iterators into handlers_.
    const auto round = handlers_;
    return std::any_of(round.begin(), round.end(),
                       [sdlEvent](const std::shared_ptr<Handler>& handler) { return handler->OnWindowEvent(sdlEvent); });
}
