/*
 * Turns a broken invariant into a message box and then ends the process.
 */
#include "engine/EngineAssert.h"

#include <cstdlib>

#include "engine/MessageBox.h"

namespace eng {

std::string AssertionText(const char* message, const char* file, int line)
{
    return std::string(file) + "(" + std::to_string(line) + ")\n" + message;
}

void ReportAssertion(const char* message, const char* file, int line)
{
    const std::string text = AssertionText(message, file, line);
    ShowMessageBox("Assert", text);
    // Skips destructors and atexit handlers, so no teardown code runs on the broken state.
    std::_Exit(EXIT_FAILURE);
}

}  // namespace eng
