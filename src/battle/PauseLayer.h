#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "widgets/ButtonObject.h"
#include "widgets/MenuLayout.h"
#include "widgets/SceneInputLayer.h"

namespace Kw::Game {

class Battle;

// The pause menu of an offline battle: "ReturnGame" resumes, "ReturnSelect" gives the stage up for
// the stage select. The battle adds it above its layers when the world reports the pause; the
// layer moves its selection through its two buttons itself (up from nothing takes the last, down
// from nothing the first, both wrap around), and the mouse selects by hovering.
class PauseLayer : public Scenes::SceneInputLayer {
public:
    static constexpr const char16_t* kLayout = u"UI/BattlePauseUI.aip";
    static constexpr const char16_t* kReturnGame = u"ReturnGame";
    static constexpr const char16_t* kReturnSelect = u"ReturnSelect";

    // The battle outlives the layer.
    explicit PauseLayer(Battle& battle) : battle_(&battle) {}

    // ReturnGame (0) and ReturnSelect (1), those the layout holds.
    const std::vector<std::shared_ptr<Scenes::ButtonObject>>& GetButtons() const { return buttons_; }
    // The index of the first selected button; -1 for none.
    int32_t SelectedIndex() const;

    void OnReturnGame();
    void OnReturnSelect();

protected:
    void SetUp() override;
    void UpdateAfterObjects() override;

private:
    void Select(int32_t index);

    Battle* battle_;
    Scenes::MenuLayout layout_;
    std::vector<std::shared_ptr<Scenes::ButtonObject>> buttons_;
};

}  // namespace Kw::Game
