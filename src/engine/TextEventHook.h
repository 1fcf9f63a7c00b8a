#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Core.h"

namespace eng {

// What the desktop's text input brings the text boxes, read from the window's events: text typed
// or converted, the composition the desktop's input method is converting, and Backspace.
struct TextEvent {
    enum class Kind : int32_t { Typed, Composition, Backspace };
    Kind kind = Kind::Typed;
    // UTF-8, as the desktop gives it (not checked): the typed text, or the composition.
    std::string text;
    // The clause being converted, in characters (compositions only); a length of 0 or less is
    // only a cursor.
    int32_t start = 0;
    int32_t length = 0;
};

// Offered each text event; true when it took it.
class TextEventHandler {
public:
    virtual bool OnTextEvent(const TextEvent& event) = 0;

protected:
    virtual ~TextEventHandler() = default;
};

// The window's events as text events: added to the core, it offers the handler each event that
// carries text, before the core handles it. A key other than Backspace is none, and Backspace is
// never taken, so that the game still sees every key. A long composition (SDL_TEXTEDITING_EXT)
// is always taken: its text is freed here, as nothing after the handler has a use for it.
class TextEventHook : public core::WindowEventHandler {
public:
    explicit TextEventHook(TextEventHandler& handler) : handler_(handler) {}

    bool OnWindowEvent(const void* sdlEvent) override;

    // Lets SDL deliver long compositions whole. Called before the engine starts: SDL's hints have
    // no lock, and its audio thread reads them as it starts.
    static void AskForWholeCompositions();

private:
    TextEventHandler& handler_;
};

}  // namespace eng
