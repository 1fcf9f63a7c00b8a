/*
 * Picks the prompt's picture by input kind once, at set-up, and centres it: 400 pixels wide starts
 * at x 280. A picture that failed to load counts as width 0.
 */
#include "battle/Return_UI.h"

#include "engine/Resources.h"
#include "services/InputDoor.h"

namespace Kw::Game {

void Return_UI::SetUp()
{
    const bool keyboard = InputDoor::PromptKind() == GamepadState::PromptKind::KeyboardMouse;
    SetTexture(eng::LoadTexture2D(keyboard ? kKeyboardPicture : kPadPicture));
    const float width = GetTexture() ? static_cast<float>(GetTexture()->GetSize().X) : 0.0f;
    SetPosition((960.0f - width) / 2.0f, 430.0f);
    SetDrawingPriority(1);
}

}  // namespace Kw::Game
