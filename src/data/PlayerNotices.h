#pragma once

#include <optional>
#include <string>

// What the player must learn about the files the game keeps (a save that failed, a damaged file
// moved aside, a save of a newer game kept as it is): the data code leaves each text here once,
// and the front end shows them on screen in turn. Main thread only; start-up's loading leaves its
// texts before the main loop starts.
namespace PlayerNotices {

void Tell(std::u16string text);
// The oldest text not yet shown, taken off the list; nothing when none waits.
std::optional<std::u16string> TakeNext();

// The text with each "#" replaced by the name of the file at `path` without its folder (the
// player's folder is long and standard error names it whole).
std::u16string WithFileName(const char16_t* text, const std::string& path);

}  // namespace PlayerNotices
