#pragma once

#include <memory>
#include <string>

struct SDL_Surface;

namespace eng {

// Shows an error message box with only an OK button and returns once it is closed; when no
// display can show it, the caption and the text go to standard error instead. Texts are UTF-8.
//
// The box is a small window of the game's own, its text drawn with the game's font (IPA Gothic,
// the font the data packages carry a copy of) through a software renderer: SDL's own box draws
// with the X server's core fonts, which a desktop without Japanese ones shows as mojibake, and the
// box must also work where the game's OpenGL failed or its packages cannot be opened. Without that
// font file, SDL's box is the fallback.
void ShowMessageBox(const std::string& caption, const std::string& text);

// The font file the box draws with.
inline constexpr const char* kMessageBoxFont = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf";

struct SurfaceDeleter {
    void operator()(SDL_Surface* surface) const;
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// The box's picture as its window shows it: the text wrapped to the box's width, the OK button
// below it. Empty when the font cannot be opened. `missingGlyphs`, when given, counts the
// characters of the text that the font has no glyph for or draws as nothing.
SurfacePtr DrawMessageBox(const std::string& text, int* missingGlyphs = nullptr);

}  // namespace eng
