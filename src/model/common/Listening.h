#pragma once

#include <concepts>
#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

#include "model/common/Notice.h"

namespace KwM {

// The door through which a scene or a screen hears the model it shows (the world, a tutorial, a
// room): the functions it installs in the model's notices, all as the listening is made, and takes
// out again as it goes (closed, replaced or destroyed), those only that the notices still hold. So
// a model that outlives its listener calls nothing into it.
class Listening {
public:
    // What a listener may hear: given to the function that makes the listening, for that call only.
    class Ears {
    public:
        Ears(const Ears&) = delete;
        Ears& operator=(const Ears&) = delete;

        template <class... Args, class Function>
        void Listen(Notice<Args...>& notice, Function&& function)
        {
            listening_.installed_.push_back(Listening::Install(notice, std::forward<Function>(function)));
        }
        // For good: a plain function, which can use nothing of its listener (a sound), stays after
        // it goes, until another listener replaces it.
        template <class... Args>
        void Keep(Notice<Args...>& notice, std::type_identity_t<void (*)(Args...)> function)
        {
            Listening::Install(notice, function);
        }

    private:
        friend class Listening;
        explicit Ears(Listening& listening) : listening_(listening) {}

        Listening& listening_;
    };

    // Hears nothing.
    Listening() = default;
    template <std::invocable<Ears&> Hear>
    explicit Listening(Hear&& hear)
    {
        Ears ears(*this);
        std::forward<Hear>(hear)(ears);
    }
    ~Listening() { Close(); }
    Listening(Listening&& other) noexcept : installed_(std::exchange(other.installed_, {})) {}
    Listening& operator=(Listening&& other) noexcept
    {
        if (this != &other) {
            Close();
            installed_ = std::exchange(other.installed_, {});
        }
        return *this;
    }

    // Nothing more is heard.
    void Close()
    {
        for (const auto& takeOut : std::exchange(installed_, {})) {
            takeOut();
        }
    }

private:
    template <class... Args, class Function>
    static std::function<void()> Install(Notice<Args...>& notice, Function&& function)
    {
        return notice.Fill(ListeningPass{}, std::function<void(Args...)>(std::forward<Function>(function)));
    }

    std::vector<std::function<void()>> installed_;
};

}  // namespace KwM
