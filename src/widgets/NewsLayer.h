#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/Layer2D.h"
#include "engine/Scene.h"
#include "engine/TextObject2D.h"

namespace Kw::Scenes {

// A modal message box: the screen dimmed, one text centred on it and a hint how to close it. It
// closes on a right click, gamepad button 9 or Escape (never on Enter or a left click) and then
// runs its close callback; one that goes with its scene was not closed and runs none.
class NewsLayer : public eng::Layer2D {
public:
    // Both are set by the opener before the layer is added to a scene.
    std::u16string message;
    std::function<void()> onClose;

    // Whether the player closed it, rather than the scene going away with it.
    bool ClosedByPlayer() const { return closing_; }

protected:
    void SetUp() override;
    void UpdateAfterObjects() override;
    void OnRelease() override;
    // Whether the player closes it in this frame (a right click, pad 9 or Escape, taken through the
    // menus' gate).
    bool CloseAsked() const;
    // As the player's answer; a second close does nothing.
    void Close();

private:
    bool closing_ = false;
};

// The screen dimmed: a black rectangle at alpha 200 over the whole picture, added to the layer.
void AddBackdrop(eng::Layer2D& layer);
// A text in "Font/ConversationUI.aff" whose middle lies on the middle of the picture; not yet added.
std::shared_ptr<eng::TextObject2D> MakeCentredText(const std::u16string& text);

// A message box with no message and no close callback yet.
std::shared_ptr<NewsLayer> ShowMessageLayer();
// Whether a message box lies over the scene: one that is still open.
bool IsMessageOpen(const eng::Scene& scene);

// Lays the oldest waiting notice about the game's files (a save that failed, a file moved aside)
// over the scene as a message box; false when none waits. The menus call it while their screen
// takes input, so that the player sees it where they look, one at a time.
bool ShowNextPlayerNotice(eng::Scene& scene);

}  // namespace Kw::Scenes
