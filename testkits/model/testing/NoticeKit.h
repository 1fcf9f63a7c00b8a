#pragma once

#include <functional>
#include <type_traits>
#include <utility>

#include "model/common/Notice.h"

namespace KwM::Game::Testing {

// Tests stand in for the views and screens that hear a model, and fill its notices by hand. The
// passes come from this kit's library, which the game never links: the game cannot fill a notice
// this way.
class NoticeKit {
public:
    template <class Pass, class... Args, class Function>
    static void Fill(BasicNotice<Pass, Args...>& notice, Function&& function)
    {
        if constexpr (std::is_same_v<Pass, ViewPass>) {
            notice.Fill(ForViews(), std::function<void(Args...)>(std::forward<Function>(function)));
        } else {
            notice.Fill(ForListeners(), std::function<void(Args...)>(std::forward<Function>(function)));
        }
    }

private:
    static const ViewPass& ForViews();
    static const ListeningPass& ForListeners();
};

// Installs the function in place of what the notice held.
template <class Notice, class Function>
void Fill(Notice& notice, Function&& function)
{
    NoticeKit::Fill(notice, std::forward<Function>(function));
}

// Takes out whatever the notice holds.
template <class Notice>
void Empty(Notice& notice)
{
    NoticeKit::Fill(notice, nullptr);
}

}  // namespace KwM::Game::Testing
