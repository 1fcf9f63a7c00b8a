#pragma once

#include <cstdint>

#include "battle/HudWidget.h"
#include "engine/TextObject2D.h"

namespace Kw::Game {

// The combo counter "連続 n 体撃破": each new count rises 50 pixels from below while it settles from
// 1.2 to its own size, then fades out over the last 24 of its 60 frames.
class ComboUI : public HudWidget<eng::TextObject2D> {
public:
    ComboUI();

    // Shows the count, restarting the rise.
    void SetCombo(int32_t count);
    // Frames since the last count was shown; -1 while idle.
    int32_t GetFrameCount() const { return frameCount_; }

protected:
    void UpdateOnHud(LayerUI& hud) override;

private:
    int32_t frameCount_ = -1;
};

}  // namespace Kw::Game
