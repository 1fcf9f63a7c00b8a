/*
 * Translates SDL's keyboard and text events into TextEvents and offers them to the handler. For
 * typed text and short compositions the handler's answer decides whether the event is taken;
 * Backspace and long compositions have a fixed answer.
 */
#include "engine/TextEventHook.h"

#include <SDL.h>

#include <cstring>

namespace eng {

namespace {

// The text of an event's fixed buffer: SDL ends it with a 0 byte, but an event made by someone
// else might fill the buffer.
template <size_t N>
std::string BoundedText(const char (&buffer)[N])
{
    // strnlen stops at N, so a buffer without a 0 byte is not read past its end.
    return std::string(buffer, strnlen(buffer, N));
}

bool Offer(TextEventHandler& handler, TextEvent::Kind kind, std::string text, int32_t start = 0, int32_t length = 0)
{
    return handler.OnTextEvent(TextEvent{kind, std::move(text), start, length});
}

}  // namespace

bool TextEventHook::OnWindowEvent(const void* sdlEvent)
{
    const SDL_Event& event = *static_cast<const SDL_Event*>(sdlEvent);
    switch (event.type) {
    case SDL_KEYDOWN:
        if (event.key.keysym.sym == SDLK_BACKSPACE) {
            Offer(handler_, TextEvent::Kind::Backspace, {});
        }
        return false;
    case SDL_TEXTINPUT: return Offer(handler_, TextEvent::Kind::Typed, BoundedText(event.text.text));
    case SDL_TEXTEDITING:
        return Offer(handler_, TextEvent::Kind::Composition, BoundedText(event.edit.text), event.edit.start,
                     event.edit.length);
    case SDL_TEXTEDITING_EXT:
        Offer(handler_, TextEvent::Kind::Composition, event.editExt.text != nullptr ? event.editExt.text : "",
              event.editExt.start, event.editExt.length);
        // Freed only after Offer, which has copied the text into a string of its own.
        SDL_free(event.editExt.text);
        return true;
    default: return false;
    }
}

void TextEventHook::AskForWholeCompositions()
{
    // With this hint SDL sends a composition too long for the fixed buffer as SDL_TEXTEDITING_EXT.
    SDL_SetHint(SDL_HINT_IME_SUPPORT_EXTENDED_TEXT, "1");
}

}  // namespace eng
