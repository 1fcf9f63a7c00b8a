#pragma once

#include <cstdint>

#include "FrameInputs.h"
#include "Screen.h"

namespace PlayScript {

// The inputs a player gives to get back to the title from wherever the game stands: Escape or
// pad 9, a right click on a message, the Close button of the options and the Cancel of the
// lounge's dialogs, the Cancel that stops a room's countdown, a click beside a text box that takes
// the keys; in an offline battle the pause menu's way out and, on its result, the input that
// leaves it. One input every few frames, so that the game answers each before the next; none
// while the game has to get on by itself (a fade, the logo, the staff roll, an empty layer that
// holds the input back, an online game).
class BackWay {
public:
    static constexpr int64_t kFramesPerInput = 8;

    // The back input of frame `step` of the way back (from 0), when one is due.
    static void Give(const Screen& screen, int64_t step, FrameInputs& inputs);
    // Whether the way back has arrived: the title's own screen, nothing over it.
    static bool AtTitle(const Screen& screen)
    {
        return screen.scene == SceneKind::Title && screen.top == TopKind::Screen && !screen.changing;
    }
    // Whether the game gets on by itself here, so that back inputs would do nothing.
    static bool GetsOnByItself(const Screen& screen);
};

}  // namespace PlayScript
