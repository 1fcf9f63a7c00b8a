#pragma once

#include <concepts>
#include <functional>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/TextureObject2D.h"
#include "model/common/Notice.h"
#include "model/common/ReferenceObject.h"

namespace Kw::Game {

// The base of a view of one model object: it holds a reference on its model for its whole life and
// is the door through which the view hears the model's notices. Every listener goes in as the view
// is made, from the function the view gives this constructor: the world may make an object and
// report its hits, power-ups, state and death within the steps of one frame, before the engine adds
// the view to its layer. Until the view is set up what it hears is kept, and told in order once it
// is; a change of something the model counts (its status effects) is not kept, since the view shows
// the count itself when it is set up, which also covers what came before the view was made. Taken
// off its layer, the view hears nothing until it is set up again.
//
// A notice holds one function, and a later view of the same object may replace it; so a view that
// goes takes out only the functions the notices still hold of its own.
template <class View, class Model>
class ModelView : public eng::TextureObject2D {
public:
    Model& GetModel() const { return *model_; }

protected:
    template <class... Args>
    using Handler = void (*)(View&, Args...);

    // What a view may hear of its model: given to the function that the view's constructor passes
    // on, for that call only.
    class Ears {
    public:
        Ears(const Ears&) = delete;
        Ears& operator=(const Ears&) = delete;

        // An event: heard before set-up, it is told at set-up.
        template <class... Args>
        void Listen(KwM::ObjectNotice<Args...>& notice, std::type_identity_t<Handler<Args...>> handler)
        {
            view_.Install(notice, [&view = view_, handler](Args... args) {
                view.Tell([handler, kept = std::tuple<Kept<Args>...>(args...)](View& shown) {
                    std::apply([&](const auto&... values) { handler(shown, values...); }, kept);
                });
            });
        }
        // An event whose meaning is read off the model as it is heard (its state, say, which may
        // change again before a kept notice is told).
        template <class Read, class... Args>
        void Listen(KwM::ObjectNotice<Args...>& notice, Read read,
                    std::type_identity_t<void (*)(View&, std::invoke_result_t<Read, Args...>)> handler)
        {
            view_.Install(notice, [&view = view_, read, handler](Args... args) {
                view.Tell([handler, value = read(std::forward<Args>(args)...)](View& shown) { handler(shown, value); });
            });
        }
        // A change of a count that the view reads from its model at set-up: heard before, it is
        // dropped.
        template <class... Args>
        void Follow(KwM::ObjectNotice<Args...>& notice, std::type_identity_t<Handler<Args...>> handler)
        {
            view_.Install(notice, [&view = view_, handler](Args... args) {
                if (view.open_) {
                    handler(view.Shown(), std::forward<Args>(args)...);
                }
            });
        }

    private:
        friend class ModelView;
        explicit Ears(ModelView& view) : view_(view) {}

        ModelView& view_;
    };

    // `hear(ears, model)` installs everything the view hears.
    template <class Hear>
    requires std::invocable<Hear, Ears&, Model&> ModelView(Model& model, Hear&& hear)
        : model_(KwM::ReferencePtr<Model>::Share(&model))
    {
        Ears ears(*this);
        std::forward<Hear>(hear)(ears, *model_);
    }
    // A view that hears nothing of its model.
    explicit ModelView(Model& model) : model_(KwM::ReferencePtr<Model>::Share(&model)) {}
    ~ModelView() override { Close(); }

    // Added to a layer, before what the view heard until now is told.
    virtual void OnSetUp() {}
    // Taken off its layer.
    virtual void OnTakenOff() {}
    // Disposed (with its layer, say); taken off as well unless the view says otherwise.
    virtual void OnDisposed() { OnTakenOff(); }

private:
    // A reference to a model object stays one (the view holds its model); every other argument is
    // copied, since the model may pass a temporary.
    template <class T>
    using Kept = std::conditional_t<std::is_lvalue_reference_v<T> && !std::is_const_v<std::remove_reference_t<T>>,
                                    std::reference_wrapper<std::remove_reference_t<T>>, std::decay_t<T>>;

    struct Listener {
        std::function<std::function<void()>()> install;  // gives what takes it out again
        std::function<void()> takeOut;
    };

    // The view is set up: its functions go in again (a view taken off and added anew has lost
    // them), what it heard before is told in order, and from now on each notice as it comes.
    void SetUp() final
    {
        OnSetUp();
        for (Listener& listener : listeners_) {
            listener.takeOut = listener.install();
        }
        open_ = true;
        for (const auto& told : std::exchange(kept_, {})) {
            told(Shown());
        }
    }
    void OnRemoved() final
    {
        Close();
        OnTakenOff();
    }
    void OnRelease() final
    {
        Close();
        OnDisposed();
    }

    template <class... Args>
    void Install(KwM::ObjectNotice<Args...>& notice, std::type_identity_t<std::function<void(Args...)>> hear)
    {
        Listener listener{[&notice, hear = std::move(hear)] { return notice.Fill(KwM::ViewPass{}, hear); }, {}};
        listener.takeOut = listener.install();
        listeners_.push_back(std::move(listener));
    }

    void Tell(std::function<void(View&)> told)
    {
        if (open_) {
            told(Shown());
        } else {
            kept_.push_back(std::move(told));
        }
    }

    // Nothing more is heard until the view is set up again.
    void Close()
    {
        open_ = false;
        kept_.clear();
        for (const Listener& listener : listeners_) {
            listener.takeOut();
        }
    }

    // Only once the view is made.
    View& Shown() { return static_cast<View&>(*this); }

    KwM::ReferencePtr<Model> model_;
    std::vector<Listener> listeners_;
    std::vector<std::function<void(View&)>> kept_;
    bool open_ = false;
};

}  // namespace Kw::Game
