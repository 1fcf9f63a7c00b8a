#pragma once

#include <string>

#include "base/Assert.h"

namespace eng {

// The text of the engine's assertion report: the source path, the line in parentheses, a line
// break and the message.
std::string AssertionText(const char* message, const char* file, int line);

// Shows the report in a message box captioned "Assert" (on standard error when no display can
// show it) and ends the program with a failure code. Engine::Initialize installs it as the
// handler of every broken invariant (RTS::SetAssertionHandler).
[[noreturn]] void ReportAssertion(const char* message, const char* file, int line);

}  // namespace eng

// A broken invariant of the engine: stops the program with `message` (UTF-8).
#define ENG_ASSERT(condition, message) \
    ((condition) ? static_cast<void>(0) : ::RTS::AssertionFailed(message, __FILE__, __LINE__))
