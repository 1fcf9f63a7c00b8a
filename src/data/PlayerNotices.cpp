/*
 * Keeps the waiting texts in one first-in, first-out queue that Tell fills and TakeNext empties.
 */
#include "data/PlayerNotices.h"

#include <deque>
#include <filesystem>

#include "base/TextConversion.h"

namespace PlayerNotices {

namespace {

std::deque<std::u16string>& Waiting()
{
    // Built on first use, so texts told during start-up find it ready.
    static std::deque<std::u16string> texts;
    return texts;
}

}  // namespace

void Tell(std::u16string text) { Waiting().push_back(std::move(text)); }

std::optional<std::u16string> TakeNext()
{
    auto& waiting = Waiting();
    if (waiting.empty()) {
        return std::nullopt;
    }
    // Moved out first, since the pop destroys the front element.
    std::u16string text = std::move(waiting.front());
    waiting.pop_front();
    return text;
}

std::u16string WithFileName(const char16_t* text, const std::string& path)
{
    const auto name = std::filesystem::path(path).filename().string();
    return RTS::ReplaceAll(text, u"#", RTS::AStringFromCString(name.c_str()));
}

}  // namespace PlayerNotices
