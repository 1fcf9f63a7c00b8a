#include "engine/MessageBox.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace eng {

namespace {

constexpr int kFontSize = 18;
constexpr int kMargin = 24;
constexpr int kLineGap = 4;
constexpr int kMaxTextWidth = 600;
constexpr int kMinTextWidth = 280;
constexpr int kButtonWidth = 100;
constexpr int kButtonHeight = 34;
constexpr SDL_Color kBackground{238, 238, 238, 255};
constexpr SDL_Color kInk{24, 24, 24, 255};
constexpr SDL_Color kButtonFace{212, 216, 224, 255};
constexpr SDL_Color kButtonEdge{96, 104, 120, 255};

// Balanced TTF_Init and TTF_Quit: the engine core may have the font library open too.
struct FontLibrary {
    bool ok = TTF_Init() == 0;
    ~FontLibrary()
    {
        if (ok) {
            TTF_Quit();
        }
    }
};

struct FontDeleter {
    void operator()(TTF_Font* font) const { TTF_CloseFont(font); }
};
using FontPtr = std::unique_ptr<TTF_Font, FontDeleter>;

// The length of the UTF-8 sequence that starts with `lead` (1 for a stray byte).
size_t SequenceLength(unsigned char lead)
{
    return lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
}

int TextWidth(TTF_Font& font, const std::string& text)
{
    int width = 0;
    int height = 0;
    TTF_SizeUTF8(&font, text.c_str(), &width, &height);
    return width;
}

// The text in lines no wider than kMaxTextWidth: at its line feeds, and between characters where
// a line would grow too wide (Japanese has no spaces to break at).
std::vector<std::string> WrapLines(TTF_Font& font, const std::string& text)
{
    std::vector<std::string> lines(1);
    for (size_t i = 0; i < text.size();) {
        if (text[i] == '\n') {
            lines.emplace_back();
            ++i;
            continue;
        }
        const std::string character = text.substr(i, SequenceLength(static_cast<unsigned char>(text[i])));
        i += character.size();
        if (!lines.back().empty() && TextWidth(font, lines.back() + character) > kMaxTextWidth) {
            lines.emplace_back();
        }
        lines.back() += character;
    }
    return lines;
}

// Whether the font draws anything for the character: a glyph it has may still be hinted away.
bool DrawsInk(TTF_Font& font, uint32_t codepoint)
{
    SurfacePtr glyph(TTF_RenderGlyph32_Blended(&font, codepoint, kInk));
    if (!glyph || SDL_LockSurface(glyph.get()) != 0) {
        return false;
    }
    bool ink = false;
    for (int y = 0; y < glyph->h && !ink; ++y) {
        const auto* row = static_cast<const uint32_t*>(glyph->pixels) + static_cast<size_t>(y) * glyph->pitch / 4;
        for (int x = 0; x < glyph->w && !ink; ++x) {
            ink = (row[x] & glyph->format->Amask) != 0;
        }
    }
    SDL_UnlockSurface(glyph.get());
    return ink;
}

int CountMissingGlyphs(TTF_Font& font, const std::string& text)
{
    int missing = 0;
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const size_t length = std::min(SequenceLength(lead), text.size() - i);
        uint32_t codepoint = length == 1 ? lead : lead & (0x7F >> length);
        for (size_t k = 1; k < length; ++k) {
            codepoint = (codepoint << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        }
        i += length;
        const bool blank = codepoint == '\n' || codepoint == ' ' || codepoint == 0x3000;
        missing += !blank && (TTF_GlyphIsProvided32(&font, codepoint) == 0 || !DrawsInk(font, codepoint)) ? 1 : 0;
    }
    return missing;
}

void Fill(SDL_Surface& surface, const SDL_Rect& area, SDL_Color color)
{
    SDL_FillRect(&surface, &area, SDL_MapRGBA(surface.format, color.r, color.g, color.b, color.a));
}

// Blits one line of text with its top-left corner at (x, y).
void DrawText(SDL_Surface& target, TTF_Font& font, const std::string& text, int x, int y)
{
    if (text.empty()) {
        return;
    }
    SurfacePtr line(TTF_RenderUTF8_Blended(&font, text.c_str(), kInk));
    if (line) {
        SDL_Rect at{x, y, line->w, line->h};
        SDL_BlitSurface(line.get(), nullptr, &target, &at);
    }
}

SDL_Rect ButtonArea(const SDL_Surface& box)
{
    return {(box.w - kButtonWidth) / 2, box.h - kMargin - kButtonHeight, kButtonWidth, kButtonHeight};
}

SurfacePtr DrawWith(TTF_Font& font, const std::string& text)
{
    const auto lines = WrapLines(font, text);
    int textWidth = kMinTextWidth;
    for (const auto& line : lines) {
        textWidth = std::max(textWidth, TextWidth(font, line));
    }
    const int lineSkip = TTF_FontLineSkip(&font) + kLineGap;
    const int width = textWidth + 2 * kMargin;
    const int height = kMargin + static_cast<int>(lines.size()) * lineSkip + kMargin + kButtonHeight + kMargin;
    SurfacePtr box(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGB888));
    if (!box) {
        return nullptr;
    }
    Fill(*box, {0, 0, width, height}, kBackground);
    for (size_t i = 0; i < lines.size(); ++i) {
        DrawText(*box, font, lines[i], kMargin, kMargin + static_cast<int>(i) * lineSkip);
    }
    const SDL_Rect button = ButtonArea(*box);
    Fill(*box, button, kButtonEdge);
    Fill(*box, {button.x + 1, button.y + 1, button.w - 2, button.h - 2}, kButtonFace);
    DrawText(*box, font, "OK", button.x + (button.w - TextWidth(font, "OK")) / 2,
             button.y + (button.h - TTF_FontHeight(&font)) / 2);
    return box;
}

bool IsInside(const SDL_Rect& area, int x, int y)
{
    const SDL_Point point{x, y};
    return SDL_PointInRect(&point, &area) == SDL_TRUE;
}

// Whether the event closes the box: its window closed, OK clicked, Enter, Space or Escape.
bool Closes(const SDL_Event& event, const SDL_Rect& button)
{
    switch (event.type) {
    case SDL_QUIT: return true;
    case SDL_WINDOWEVENT: return event.window.event == SDL_WINDOWEVENT_CLOSE;
    case SDL_MOUSEBUTTONUP:
        return event.button.button == SDL_BUTTON_LEFT && IsInside(button, event.button.x, event.button.y);
    case SDL_KEYDOWN: {
        const SDL_Keycode key = event.key.keysym.sym;
        return key == SDLK_RETURN || key == SDLK_KP_ENTER || key == SDLK_SPACE || key == SDLK_ESCAPE;
    }
    default: return false;
    }
}

// Shows the picture in a window of its own size until the player closes it; false when no window
// can be shown.
bool ShowPicture(const std::string& caption, SDL_Surface& picture)
{
    SDL_Window* window = SDL_CreateWindow(caption.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, picture.w,
                                          picture.h, SDL_WINDOW_SHOWN);
    if (window == nullptr) {
        return false;
    }
    const SDL_Rect button = ButtonArea(picture);
    SDL_Event event{};
    bool shown = false;
    do {
        if (SDL_Surface* screen = SDL_GetWindowSurface(window)) {
            SDL_BlitSurface(&picture, nullptr, screen, nullptr);
            shown = SDL_UpdateWindowSurface(window) == 0 || shown;
        }
    } while (shown && SDL_WaitEvent(&event) != 0 && !Closes(event, button));
    SDL_DestroyWindow(window);
    return shown;
}

bool ShowOwnMessageBox(const std::string& caption, const std::string& text)
{
    const SurfacePtr picture = DrawMessageBox(text);
    if (!picture || SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        return false;
    }
    // Only a desktop has someone to close the box; on an offscreen driver it would wait for ever.
    const char* driver = SDL_GetCurrentVideoDriver();
    const bool desktop = driver != nullptr && (std::strcmp(driver, "x11") == 0 || std::strcmp(driver, "wayland") == 0);
    const bool shown = desktop && ShowPicture(caption, *picture);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return shown;
}

}  // namespace

void SurfaceDeleter::operator()(SDL_Surface* surface) const
{
    SDL_FreeSurface(surface);
}

SurfacePtr DrawMessageBox(const std::string& text, int* missingGlyphs)
{
    const FontLibrary library;
    FontPtr font(library.ok ? TTF_OpenFont(kMessageBoxFont, kFontSize) : nullptr);
    if (!font) {
        return nullptr;
    }
    // As the game's own fonts: full hinting snaps the underscore of a file name away at this size.
    TTF_SetFontHinting(font.get(), TTF_HINTING_LIGHT);
    if (missingGlyphs != nullptr) {
        *missingGlyphs = CountMissingGlyphs(*font, text);
    }
    return DrawWith(*font, text);
}

void ShowMessageBox(const std::string& caption, const std::string& text)
{
    if (!ShowOwnMessageBox(caption, text) &&
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption.c_str(), text.c_str(), nullptr) != 0) {
        std::fprintf(stderr, "%s\n%s\n", caption.c_str(), text.c_str());
    }
    std::fflush(stderr);
}

}  // namespace eng
