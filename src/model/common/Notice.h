#pragma once

#include <functional>
#include <memory>
#include <utility>

namespace Kw::Game {
template <class View, class Model>
class ModelView;
}

namespace KwM {

class Listening;

namespace Game::Testing {
class NoticeKit;
}

// Who may fill a notice of the world, a tutorial or a room: the door of the scenes and screens that
// hear them (Listening), which takes out what it filled as its listener goes.
class ListeningPass {
public:
    ListeningPass(const ListeningPass&) = delete;
    ListeningPass& operator=(const ListeningPass&) = delete;

private:
    friend class Listening;
    friend class Game::Testing::NoticeKit;
    ListeningPass() = default;
};

// Who may fill a notice of a model object that a view shows: the view made of the object, as it is
// made (Kw::Game::ModelView). The world may report an object's hits, state and death in the step
// that made it, before its view is set up; a notice filled any later would miss them.
class ViewPass {
public:
    ViewPass(const ViewPass&) = delete;
    ViewPass& operator=(const ViewPass&) = delete;

private:
    template <class View, class Model>
    friend class Kw::Game::ModelView;
    friend class Game::Testing::NoticeKit;
    ViewPass() = default;
};

// What a model tells one listener: the model raises it, and it runs the one function its listener
// installed, if any. Only the pass of its door fills it, and nothing assigns, swaps or moves a
// function into or out of it.
template <class Pass, class... Args>
class BasicNotice {
public:
    using Function = std::function<void(Args...)>;

    BasicNotice() = default;
    // A copy of a model is a new model, which nobody hears yet.
    BasicNotice(const BasicNotice&) {}
    BasicNotice& operator=(const BasicNotice&) = delete;

    explicit operator bool() const { return held_ && held_->function; }

    // Runs the installed function, which may take itself out or be replaced (its listener goes)
    // while it runs: it runs to its end all the same.
    void operator()(Args... args) const
    {
        if (!held_) return;
        if (const std::shared_ptr<const Function> running = held_->function) {
            (*running)(std::forward<Args>(args)...);
        }
    }

    // Installs the function in place of what the notice held. What it returns takes the function
    // out again, as long as the notice still holds it (a later listener may have replaced it); it
    // does nothing once the notice is gone.
    std::function<void()> Fill(const Pass&, Function function)
    {
        if (!held_) held_ = std::make_shared<Held>();
        auto installed = function ? std::make_shared<const Function>(std::move(function)) : nullptr;
        held_->function = installed;
        return [held = std::weak_ptr<Held>(held_), mine = std::weak_ptr<const Function>(installed)] {
            const std::shared_ptr<Held> notice = held.lock();
            if (notice && notice->function && notice->function == mine.lock()) notice->function.reset();
        };
    }

private:
    // Apart from the model, so that a listener that outlives it finds nothing to take out.
    struct Held {
        std::shared_ptr<const Function> function;
    };

    std::shared_ptr<Held> held_;
};

// A notice of the world, a tutorial or a room.
template <class... Args>
using Notice = BasicNotice<ListeningPass, Args...>;
// A notice of a model object that a view shows.
template <class... Args>
using ObjectNotice = BasicNotice<ViewPass, Args...>;

}  // namespace KwM
