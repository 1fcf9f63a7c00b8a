#include "engine/EngineAssert.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>

namespace eng {

std::string AssertionText(const char* message, const char* file, int line)
{
    return std::string(file) + "(" + std::to_string(line) + ")\n" + message;
}

void ReportAssertion(const char* message, const char* file, int line)
{
    const std::string text = AssertionText(message, file, line);
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Assert", text.c_str(), nullptr) != 0) {
        std::fprintf(stderr, "Assert\n%s\n", text.c_str());
    }
    std::fflush(stderr);
    std::_Exit(EXIT_FAILURE);
}

}  // namespace eng
