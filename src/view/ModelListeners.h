#pragma once

#include <functional>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace Kw::Game {

// The functions a view installs in its model object's notification slots: every one of them from
// the moment the view is made, through this alone. The world may make an object and report its
// hits, power-ups, state and death within the steps of one frame, before the engine adds the view
// to its layer; so until the view is set up what it hears is kept, and told in order once it is.
// A change of something the model counts (its status effects) is not kept: the view shows the
// count itself when it is set up, which also covers what came before the view was made.
//
// A slot holds one function, and a later view of the same object may replace it; so a view that
// goes empties only the slots that still hold its own.
template <class View>
class ModelListeners {
public:
    template <class... Args>
    using Handler = void (*)(View&, Args...);

    explicit ModelListeners(View& view) : view_(view) {}
    ~ModelListeners() { Close(); }
    ModelListeners(const ModelListeners&) = delete;
    ModelListeners& operator=(const ModelListeners&) = delete;

    // An event: heard before set-up, it is told at set-up.
    template <class... Args>
    void Listen(std::function<void(Args...)>& slot, std::type_identity_t<Handler<Args...>> handler)
    {
        Install(slot, [this, handler](Args... args) {
            Tell([handler, kept = std::tuple<Kept<Args>...>(args...)](View& view) {
                std::apply([&](const auto&... values) { handler(view, values...); }, kept);
            });
        });
    }
    // An event whose meaning is read off the model as it is heard (its state, say, which may change
    // again before a kept notice is told).
    template <class Read, class... Args>
    void Listen(std::function<void(Args...)>& slot, Read read,
                std::type_identity_t<void (*)(View&, std::invoke_result_t<Read, Args...>)> handler)
    {
        Install(slot, [this, read, handler](Args... args) {
            Tell([handler, value = read(std::forward<Args>(args)...)](View& view) { handler(view, value); });
        });
    }
    // A change of a count that the view reads from its model at set-up: heard before, it is dropped.
    template <class... Args>
    void Follow(std::function<void(Args...)>& slot, std::type_identity_t<Handler<Args...>> handler)
    {
        Install(slot, [this, handler](Args... args) {
            if (open_) {
                handler(view_, std::forward<Args>(args)...);
            }
        });
    }

    // The view is set up: its functions go in again (a view taken off and added anew has lost
    // them), what it heard before is told in order, and from now on each notice as it comes.
    void Open()
    {
        for (const Listener& listener : listeners_) {
            listener.install();
        }
        open_ = true;
        for (const auto& told : std::exchange(kept_, {})) {
            told(view_);
        }
    }
    // The view is taken off: nothing more is heard until it is set up again.
    void Close()
    {
        open_ = false;
        kept_.clear();
        for (const Listener& listener : listeners_) {
            listener.clear();
        }
    }

private:
    // A reference to a model object stays one (the view holds its model); every other argument is
    // copied, since the model may pass a temporary.
    template <class T>
    using Kept = std::conditional_t<std::is_lvalue_reference_v<T> && !std::is_const_v<std::remove_reference_t<T>>,
                                    std::reference_wrapper<std::remove_reference_t<T>>, std::decay_t<T>>;

    template <class... Args>
    struct Relay {
        ModelListeners* owner;
        std::function<void(Args...)> hear;

        void operator()(Args... args) const { hear(std::forward<Args>(args)...); }
    };

    struct Listener {
        std::function<void()> install;
        std::function<void()> clear;
    };

    template <class... Args>
    void Install(std::function<void(Args...)>& slot, std::type_identity_t<std::function<void(Args...)>> hear)
    {
        const Relay<Args...> relay{this, std::move(hear)};
        Listener listener{[&slot, relay] { slot = relay; },
                          [&slot, owner = this] {
                              const auto* installed = slot.template target<Relay<Args...>>();
                              if (installed != nullptr && installed->owner == owner) {
                                  slot = nullptr;
                              }
                          }};
        listener.install();
        listeners_.push_back(std::move(listener));
    }

    void Tell(std::function<void(View&)> told)
    {
        if (open_) {
            told(view_);
        } else {
            kept_.push_back(std::move(told));
        }
    }

    View& view_;
    std::vector<Listener> listeners_;
    std::vector<std::function<void(View&)>> kept_;
    bool open_ = false;
};

}  // namespace Kw::Game
