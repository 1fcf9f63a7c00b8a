#include "engine/MessageBox.h"

#include <SDL.h>

#include <cstdio>

namespace eng {

void ShowMessageBox(const std::string& caption, const std::string& text)
{
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption.c_str(), text.c_str(), nullptr) != 0) {
        std::fprintf(stderr, "%s\n%s\n", caption.c_str(), text.c_str());
    }
    std::fflush(stderr);
}

}  // namespace eng
