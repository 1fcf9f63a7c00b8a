// The window's events as the text boxes hear them: text, compositions and Backspace; every other
// key and event is none of theirs.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/TextEventHook.h"

namespace {

using eng::TextEvent;

// Takes every event but Backspace, and keeps what it was offered.
class Listener : public eng::TextEventHandler {
public:
    bool OnTextEvent(const TextEvent& event) override
    {
        heard.push_back(event);
        return event.kind != TextEvent::Kind::Backspace;
    }

    std::vector<TextEvent> heard;
};

SDL_Event Key(SDL_Keycode key)
{
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.sym = key;
    return event;
}

SDL_Event Typed(const char* text)
{
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    std::strncpy(event.text.text, text, sizeof event.text.text - 1);
    return event;
}

SDL_Event Editing(const char* text, int32_t start, int32_t length)
{
    SDL_Event event{};
    event.type = SDL_TEXTEDITING;
    std::strncpy(event.edit.text, text, sizeof event.edit.text - 1);
    event.edit.start = start;
    event.edit.length = length;
    return event;
}

TEST(TextEventHookTest, TextCompositionsAndBackspaceAreOfferedAndOtherEventsGoOn)
{
    SDL_Event full = Typed("");
    std::memset(full.text.text, 'x', sizeof full.text.text);  // no 0 byte: an event made by someone else
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    struct Case {
        const char* what;
        SDL_Event event;
        bool taken;
        std::vector<TextEvent> heard;
    };
    const Case cases[] = {
        {"typed", Typed("a\xe3\x81\x82"), true, {{TextEvent::Kind::Typed, "a\xe3\x81\x82"}}},
        {"a full buffer", full, true, {{TextEvent::Kind::Typed, std::string(sizeof full.text.text, 'x')}}},
        {"composed",
         Editing("\xe6\x97\xa5\xe6\x9c\xac", 1, 1),
         true,
         {{TextEvent::Kind::Composition, "\xe6\x97\xa5\xe6\x9c\xac", 1, 1}}},
        // Backspace edits the text and stays the game's key as well.
        {"Backspace", Key(SDLK_BACKSPACE), false, {{TextEvent::Kind::Backspace, ""}}},
        {"Enter", Key(SDLK_RETURN), false, {}},
        {"A", Key(SDLK_a), false, {}},
        {"quit", quit, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Listener listener;
        eng::TextEventHook hook(listener);
        EXPECT_EQ(hook.OnWindowEvent(&c.event), c.taken);
        ASSERT_EQ(listener.heard.size(), c.heard.size());
        for (size_t i = 0; i < c.heard.size(); ++i) {
            EXPECT_EQ(listener.heard[i].kind, c.heard[i].kind);
            EXPECT_EQ(listener.heard[i].text, c.heard[i].text);
            EXPECT_EQ(listener.heard[i].start, c.heard[i].start);
            EXPECT_EQ(listener.heard[i].length, c.heard[i].length);
        }
    }
}

// A composition beyond the fixed buffer comes whole, and its text is freed whether the handler
// takes it or not (the sanitizers watch).
TEST(TextEventHookTest, ALongCompositionComesWholeAndIsAlwaysTaken)
{
    std::string kana;
    for (int i = 0; i < 12; ++i) {
        kana += "\xe3\x81\x82";
    }
    class Refusing : public eng::TextEventHandler {
    public:
        bool OnTextEvent(const TextEvent& event) override
        {
            heard = event.text;
            return false;
        }
        std::string heard;
    } refusing;
    eng::TextEventHook hook(refusing);
    SDL_Event event{};
    event.type = SDL_TEXTEDITING_EXT;
    event.editExt.text = SDL_strdup(kana.c_str());
    event.editExt.start = 0;
    event.editExt.length = 12;
    EXPECT_TRUE(hook.OnWindowEvent(&event));
    EXPECT_EQ(refusing.heard, kana);
}

}  // namespace
