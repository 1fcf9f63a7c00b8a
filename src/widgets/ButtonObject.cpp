#include "widgets/ButtonObject.h"

#include "engine/Engine.h"
#include "engine/Layer2D.h"
#include "services/GameSound.h"
#include "services/InputDoor.h"
#include "widgets/MenuInput.h"

namespace Kw::Scenes {

namespace {

using eng::core::ButtonState;

void Run(const ButtonObject::Callback& callback)
{
    if (callback) {
        callback();
    }
}

bool Pushed(ButtonState state)
{
    return state == ButtonState::Push;
}

}  // namespace

void ButtonObject::SetUp()
{
    ShowLook(normalTexture, normalColor);
}

void ButtonObject::ShowLook(const std::shared_ptr<eng::Texture2D>& texture, eng::Color color)
{
    SetTexture(texture);
    SetColor(color);
}

void ButtonObject::Select()
{
    if (selected_) {
        return;
    }
    ShowLook(selectedTexture, selectedColor);
    if (cursorSound) {
        PlaySE(cursorSound, 1.0f);
    }
    selected_ = true;
    Run(onTakeSelection);
    Run(onSelect);
}

void ButtonObject::Deselect()
{
    if (!selected_) {
        return;
    }
    ShowLook(normalTexture, normalColor);
    selected_ = false;
    Run(onDeselect);
}

// A push is input as a key is: none after the frame's first exit, none while the scene leaves.
void ButtonObject::Push()
{
    if (enabled && GetIsDrawn() && MenuInput::Take()) {
        Run(onPush);
    }
}

void ButtonObject::PushSecondary()
{
    if (enabled && GetIsDrawn() && MenuInput::Take()) {
        Run(onPushSecondary);
    }
}

eng::Vector2DF ButtonObject::GetButtonSize() const
{
    const auto& texture = selectedTexture ? selectedTexture : normalTexture;
    if (!texture) {
        return {};
    }
    const auto size = texture->GetSize();
    return {static_cast<float>(size.X), static_cast<float>(size.Y)};
}

bool ButtonObject::IsHovered() const
{
    const auto layer = GetLayer();
    if (!enabled || layer == nullptr || !InputDoor::IsTopLayer(*layer)) {
        return false;
    }
    const auto position = GetPosition();
    const auto size = GetButtonSize();
    const auto mouse = InputDoor::MousePosition();
    return position.X < mouse.X && mouse.X < position.X + size.X && position.Y < mouse.Y &&
           mouse.Y < position.Y + size.Y;
}

// The button selects itself before a click pushes it: what a push acts on may follow the
// selection (a loadout icon's candidate, an upgrade row), so a click in the frame the pointer
// arrives, as a tap on a touch screen always is, pushes this button and not the one the pointer
// left.
void ButtonObject::OnUpdate()
{
    if (!IsHovered()) {
        if (!keepsSelection) {
            Deselect();
        }
        return;
    }
    Select();
    const InputDoor::LayerInput input = InputDoor::For(GetInputPass());
    if (Pushed(input.MouseLeft())) {
        Push();
    }
    if (Pushed(input.MouseRight())) {
        PushSecondary();
    }
}

std::shared_ptr<ButtonObject> MakeButtonObject()
{
    return std::make_shared<ButtonObject>();
}

void MoveCursorToCenter(const ButtonObject& button)
{
    InputDoor::PlaceMouse(eng::Add(button.GetPosition(), eng::Scale(button.GetButtonSize(), 0.5f)));
}

}  // namespace Kw::Scenes
