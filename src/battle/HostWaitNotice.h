#pragma once

#include <memory>

#include "engine/Layer2D.h"
#include "engine/TextObject2D.h"
#include "engine/TextureObject2D.h"

namespace Kw::Game {

// The word that the game waits for the host, on a dark panel in the middle of the screen. An
// online guest's game stands still while the host says nothing; the player is told so at once
// rather than left to watch the enemies stand until the connection is given up.
class HostWaitNotice {
public:
    static constexpr const char16_t* kText = u"ホストの応答を待っています...";

    // Adds the band and its text to the layer, hidden.
    explicit HostWaitNotice(eng::Layer2D& layer);
    void Show(bool shown);
    bool IsShown() const { return panel_->GetIsDrawn(); }

private:
    std::shared_ptr<eng::TextureObject2D> panel_;
    std::shared_ptr<eng::TextObject2D> text_;
};

}  // namespace Kw::Game
