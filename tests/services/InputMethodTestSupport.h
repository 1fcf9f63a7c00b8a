#pragma once

#include <SDL2/SDL.h>

#include <cstring>
#include <vector>

#include "services/DesktopTextInput.h"

namespace vrl::InputMethod::test {

// What the input methods asked of the desktop's text input.
class RecordingTextInput : public DesktopTextInput {
public:
    int takers = 0;
    int clears = 0;
    std::vector<eng::core::RectF> areas;

    void Acquire() override { ++takers; }
    void Release() override { --takers; }
    void ClearComposition() override { ++clears; }
    void SetCompositionArea(eng::core::RectF area) override { areas.push_back(area); }
};

// SDL events as the desktop delivers them.
inline SDL_Event TextInputEvent(const char* text)
{
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    std::strncpy(event.text.text, text, sizeof event.text.text - 1);
    return event;
}

// A composition with the clause being converted (`start`, `length` in characters; a length of -1:
// only a cursor).
inline SDL_Event EditingEvent(const char* text, int32_t start = 0, int32_t length = -1)
{
    SDL_Event event{};
    event.type = SDL_TEXTEDITING;
    std::strncpy(event.edit.text, text, sizeof event.edit.text - 1);
    event.edit.start = start;
    event.edit.length = length;
    return event;
}

inline SDL_Event KeyDownEvent(SDL_Keycode key)
{
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.keysym.sym = key;
    return event;
}

}  // namespace vrl::InputMethod::test
