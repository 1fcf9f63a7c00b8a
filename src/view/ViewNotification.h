#pragma once

#include <functional>
#include <utility>
#include <type_traits>

namespace Kw::Game {

// A function a view installs in one of its model object's notification slots. A slot holds one
// function, and a later view of the same object may replace it; so a view that goes clears a slot
// only while the slot still holds a function bound to that view.
template <class View, class... Args>
class ViewNotification {
public:
    using Handler = void (*)(View&, Args...);

    ViewNotification(View& view, Handler handler) : view_(&view), handler_(handler) {}

    void operator()(Args... args) const { handler_(*view_, std::forward<Args>(args)...); }
    const View* Owner() const { return view_; }

private:
    View* view_;
    Handler handler_;
};

// Installs `handler` (a function or a lambda without captures) for `view` in the slot.
template <class View, class... Args>
void InstallNotification(std::function<void(Args...)>& slot, View& view,
                         std::type_identity_t<void (*)(View&, Args...)> handler)
{
    slot = ViewNotification<View, Args...>(view, handler);
}

// Empties the slot when it holds a function of `view`.
template <class View, class... Args>
void ClearNotification(std::function<void(Args...)>& slot, const View& view)
{
    const auto* installed = slot.template target<ViewNotification<View, Args...>>();
    if (installed != nullptr && installed->Owner() == &view) {
        slot = nullptr;
    }
}

}  // namespace Kw::Game
