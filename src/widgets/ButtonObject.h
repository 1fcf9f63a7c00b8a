#pragma once

#include <functional>
#include <memory>

#include "engine/Resources.h"
#include "engine/TextureObject2D.h"

namespace Kw::Scenes {

// The button of every menu: a sprite with a normal and a selected look that reacts to the mouse
// by itself (hovering selects it, a left click pushes it, a right click pushes it secondarily),
// while its layer is the top-most layer of its scene. Keyboard and gamepad menus move the
// selection through a ButtonManager instead. The owner fills the fields below, before or after
// adding the button to a layer; the position is the sprite's top-left corner.
class ButtonObject : public eng::TextureObject2D {
public:
    using Callback = std::function<void()>;

    std::shared_ptr<eng::Texture2D> normalTexture;
    std::shared_ptr<eng::Texture2D> selectedTexture;
    // Played when the button becomes selected.
    std::shared_ptr<eng::SoundSource> cursorSound;
    eng::Color normalColor = eng::MakeColor(255, 255, 255, 255);
    eng::Color selectedColor = eng::MakeColor(255, 255, 255, 255);
    Callback onSelect;
    Callback onDeselect;
    Callback onPush;
    Callback onPushSecondary;
    // A disabled button can still be selected by its owner, but the mouse and the grid moves pass
    // it over and it cannot be pushed.
    bool enabled = true;
    // Whether the button stays selected when the pointer leaves it (or its layer is covered); set
    // by a grid that keeps a selection (ButtonManager::KeepSelection).
    bool keepsSelection = false;
    // Run as the button becomes selected, before onSelect; the grid that keeps a selection
    // deselects its other buttons here.
    Callback onTakeSelection;

    bool IsSelected() const { return selected_; }

    // Takes the selected look, plays the cursor sound and runs onSelect; nothing when selected.
    void Select();
    // Takes the normal look and runs onDeselect; nothing when not selected.
    void Deselect();
    // Runs onPush (onPushSecondary) when the button is enabled and drawn and the menus take input
    // (a push is read as a key is: see MenuInput).
    void Push();
    void PushSecondary();

    // The selected texture's size, else the normal texture's, else 0 x 0.
    eng::Vector2DF GetButtonSize() const;

protected:
    void SetUp() override;
    void OnUpdate() override;

private:
    void ShowLook(const std::shared_ptr<eng::Texture2D>& texture, eng::Color color);
    bool IsHovered() const;

    bool selected_ = false;
};

std::shared_ptr<ButtonObject> MakeButtonObject();

// Puts the mouse pointer on the middle of the button, in the 960 x 540 picture's pixels (the
// same pixels the hover test reads), so that a keyboard or gamepad selection survives the next
// hover test.
void MoveCursorToCenter(const ButtonObject& button);

}  // namespace Kw::Scenes
