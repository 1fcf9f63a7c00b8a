#pragma once

#include <functional>
#include <memory>

#include "engine/TextObject2D.h"
#include "menu/ReinforceLayer.h"

namespace Kw::Common {

// An upgrade's icon: a push buys a level of it, then tells the screen whether it could.
class ReinforcePlayer_Icon_UI : public EditIconUI {
public:
    ReinforcePlayer_Icon_UI(std::shared_ptr<KwM::Common::EditContentModel> model, int32_t index,
                            std::function<void(bool reinforced)> afterLevelUp)
        : EditIconUI(std::move(model), index), afterLevelUp_(std::move(afterLevelUp))
    {
    }

protected:
    void SetUp() override;

private:
    std::function<void(bool)> afterLevelUp_;
};

// The player upgrade screen: the eleven upgrades every heroine shares, each bought a level at a
// time (level 0-5, the next level costing level + 1 points) with the reinforcement points. The
// upgrade under the cursor shows its name, picture, description, level and next cost.
class ReinforcePlayerLayer : public ReinforceLayer {
public:
    ReinforcePlayerLayer();

    const std::shared_ptr<eng::TextObject2D>& GetLevelText() const { return level_; }
    const std::shared_ptr<eng::TextObject2D>& GetCostText() const { return cost_; }

protected:
    void SetUp() override;
    void OnSelectionChanged() override;

private:
    void UpdateLevelText();
    void OnDeselected();
    void OnLevelUp(bool reinforced);

    std::shared_ptr<eng::TextObject2D> level_;
    std::shared_ptr<eng::TextObject2D> cost_;
};

// The opener adds the layer to its scene and sets its onClose.
std::shared_ptr<ReinforcePlayerLayer> MakeReinforcePlayerLayer();

}  // namespace Kw::Common
