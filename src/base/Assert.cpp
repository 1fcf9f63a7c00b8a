/*
 * Reports a failed check, then aborts.
 */
#include "base/Assert.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace RTS {

namespace {
std::atomic<AssertionHandler> g_handler{nullptr};
}

void SetAssertionHandler(AssertionHandler handler)
{
    g_handler.store(handler);
}

void AssertionFailed(const char* expression, const char* file, int line)
{
    std::fprintf(stderr, "Assertion failed: %s, file %s, line %d\n", expression, file, line);
    std::fflush(stderr);
    // Loaded once, so a concurrent reset to nullptr cannot fall between the test and the call.
    if (AssertionHandler handler = g_handler.load()) {
        handler(expression, file, line);
    }
    // Reached even when the handler returns.
    std::abort();
}

}  // namespace RTS
