// A text box's input method over random streams of window events, read as the engine reads them,
// and owner calls: the text and the composition stay whole UTF-16, the text within the length limit
// and the cursor within it.
#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzInput.h"
#include "engine/TextEventHook.h"
#include "services/InputMethodSdl.h"
#include "services/InputMethodText.h"

namespace {

using vrl::InputMethod::InputMethodSdl;

class CountingTextInput : public eng::DesktopTextInput {
public:
    int takers = 0;
    void Acquire() override { ++takers; }
    void Release() override { --takers; }
    void ClearComposition() override {}
    void SetCompositionArea(eng::core::RectF) override {}
};

// Up to `limit` bytes of the input, as text (any bytes, UTF-8 or not).
std::string Bytes(FuzzInput& input, size_t limit)
{
    std::string bytes(input.Byte() % (limit + 1), '\0');
    std::generate(bytes.begin(), bytes.end(), [&input] { return static_cast<char>(input.Byte()); });
    return bytes;
}

// UTF-16 units of any value, surrogates included.
std::u16string Units(FuzzInput& input)
{
    std::u16string units(input.Byte() % 24, u'\0');
    for (char16_t& unit : units) {
        unit = static_cast<char16_t>(input.Byte() << 8 | input.Byte());
    }
    return units;
}

// Hands the engine's text events to the one input method.
class OneInputMethod : public eng::TextEventHandler {
public:
    explicit OneInputMethod(InputMethodSdl& method) : method_(method) {}
    bool OnTextEvent(const eng::TextEvent& event) override { return method_.OnWindowEvent(event); }

private:
    InputMethodSdl& method_;
};

template <size_t N>
void Fill(char (&buffer)[N], FuzzInput& input)
{
    const std::string bytes = Bytes(input, N);  // may fill the buffer without a 0 byte
    std::copy(bytes.begin(), bytes.end(), buffer);
}

void Step(InputMethodSdl& method, eng::TextEventHook& hook, FuzzInput& input)
{
    SDL_Event event{};
    switch (input.Byte() % 10) {
    case 0:
        event.type = SDL_TEXTINPUT;
        Fill(event.text.text, input);
        hook.OnWindowEvent(&event);
        break;
    case 1:
        event.type = SDL_TEXTEDITING;
        Fill(event.edit.text, input);
        event.edit.start = static_cast<int8_t>(input.Byte());
        event.edit.length = static_cast<int8_t>(input.Byte());
        hook.OnWindowEvent(&event);
        break;
    case 2: {
        // The hook frees the text, as SDL asks of whoever takes the event.
        event.type = SDL_TEXTEDITING_EXT;
        event.editExt.text = SDL_strdup(Bytes(input, 120).c_str());
        event.editExt.start = static_cast<int8_t>(input.Byte()) * 1000;
        event.editExt.length = static_cast<int8_t>(input.Byte()) * 1000;
        hook.OnWindowEvent(&event);
        break;
    }
    case 3:
    case 4:
        event.type = SDL_KEYDOWN;
        event.key.keysym.sym = input.Byte() % 2 == 0 ? SDLK_BACKSPACE : static_cast<SDL_Keycode>(input.Byte());
        hook.OnWindowEvent(&event);
        break;
    case 5:
        method.SetEnabled(input.Byte() % 2 == 0);
        break;
    case 6:
        method.SetText(Units(input));
        break;
    case 7:
        method.SetCursor(static_cast<int8_t>(input.Byte()));
        break;
    case 8:
        method.SetMaxLength(static_cast<int8_t>(input.Byte()) % 40);
        break;
    default:
        method.SetOpenStatus(input.Byte() % 2 == 0);
        break;
    }
}

void Check(const InputMethodSdl& method, const CountingTextInput& desktop)
{
    const std::u16string& text = method.GetText();
    const std::u16string& composition = method.GetCompositionText();
    const bool ok = vrl::InputMethod::IsWholeUtf16(text) && vrl::InputMethod::IsWholeUtf16(composition) &&
                    text.size() <= static_cast<size_t>(method.GetMaxLength()) && method.GetCursor() >= 0 &&
                    static_cast<size_t>(method.GetCursor()) <= text.size() &&
                    static_cast<size_t>(method.GetAttributeCount()) == composition.size() &&
                    desktop.takers == (method.IsEnabled() ? 1 : 0);
    if (!ok) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput input(data, size);
    CountingTextInput desktop;
    {
        InputMethodSdl method(desktop);
        OneInputMethod handler(method);
        eng::TextEventHook hook(handler);
        while (!input.Done()) {
            Step(method, hook, input);
            Check(method, desktop);
        }
    }
    if (desktop.takers != 0) {
        std::abort();
    }
    return 0;
}
