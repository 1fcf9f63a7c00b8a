#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/Layer2D.h"
#include "services/TextBox2D.h"
#include "widgets/MenuLayout.h"

namespace Kw::Scenes {

// What the lounge's two modal dialogs share: a layout with text boxes and buttons worked by the
// mouse alone, boxes that hold at most kMaxTextUnits, and a close callback that runs once the
// dialog is disposed. A dialog only records what the player chose; its opener reads it there.
class OnlineLoungeDialog : public eng::Layer2D {
public:
    static constexpr size_t kMaxTextUnits = 8;

    // Set by Create or Connect; Cancel leaves it false.
    bool confirmed = false;
    // Set by the opener before the dialog's first update.
    std::function<void()> onClose;

    const MenuLayout& GetLayout() const { return layout_; }

protected:
    void OnRelease() override;

    // A box at (x, y) with a click area of 240 x 30 that takes typed text once clicked.
    std::shared_ptr<TextBox2D> AddTextBox(float x, float y, const std::u16string& text, bool masked);
    // Plays the sound and disposes the dialog; the close callback follows at the engine's commit.
    void Close(const char16_t* sound);
    // Longer text is cut to its first kMaxTextUnits at a character boundary.
    static void CutText(TextBox2D& box);

    MenuLayout layout_;
};

}  // namespace Kw::Scenes
