#pragma once

// Broken invariants of the model stop the program in every build type, reporting the expression,
// the source file and the line. The engine installs a handler that also shows the report to the
// player before the program ends.

namespace RTS {

using AssertionHandler = void (*)(const char* expression, const char* file, int line);

// The handler runs before the program aborts; nullptr restores the default (standard error only).
void SetAssertionHandler(AssertionHandler handler);

[[noreturn]] void AssertionFailed(const char* expression, const char* file, int line);

}  // namespace RTS

#define KW_ASSERT(expression) \
    ((expression) ? static_cast<void>(0) : ::RTS::AssertionFailed(#expression, __FILE__, __LINE__))
