#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/TextObject2D.h"
#include "menu/EditLayer.h"

namespace Kw::Common {

// What the two upgrade screens share: the points the player owns, Reset, which refunds every
// level bought (player and trap upgrades alike) and saves at once, with no confirmation, and the
// level and cost texts of an upgrade. Level-ups change the save data in memory; leaving the screen
// saves them.
class ReinforceLayer : public EditLayer {
public:
    const std::shared_ptr<eng::TextObject2D>& GetPointsText() const { return points_; }

    // "Lv." and the level, or "Lv.Max" from level 5.
    static std::u16string LevelText(int32_t level);
    // The points the next level costs, or "なし" from level 5.
    static std::u16string CostText(int32_t level, int32_t cost);

protected:
    using EditLayer::EditLayer;

    // The points text at its place, showing the points.
    void AddPointsText();
    // Reset refunds everything; only the mouse reaches it.
    void SetUpReset();
    void UpdatePointsText();
    // What else a reset refreshes.
    virtual void AfterReset() {}
    // The enter sound for a level bought, the cancel sound for one refused.
    static void PlayLevelUpSound(bool reinforced);

private:
    void OnReset();

    std::shared_ptr<eng::TextObject2D> points_;
};

}  // namespace Kw::Common
