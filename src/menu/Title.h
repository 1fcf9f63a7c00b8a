#pragma once

#include <array>
#include <memory>
#include <vector>

#include "engine/Layer2D.h"
#include "engine/Scene.h"
#include "engine/TextObject2D.h"
#include "menu/FrontEndScenes.h"
#include "menu/SnowObject.h"
#include "widgets/ButtonManager.h"
#include "widgets/MenuLayout.h"
#include "widgets/SceneInputLayer.h"

namespace Kw::Scenes {

// The title's one layer, which holds every object of the scene; the title reads its keys as it.
class TitleLayer : public SceneInputLayer {};

// The hub of the front end: Story, Online, Option and Exit in a vertical grid, a description band
// for the selected button, falling snow and the title music. Story and Online change to the
// scenes whose makers the executable installed (and do nothing without one); Option lays the
// options screen over the title; Exit closes the game.
class Title : public eng::Scene {
public:
    static constexpr int32_t kButtonCount = 4;
    // The buttons by their row in the grid.
    enum Button : int32_t { kNoButton = -1, kStory = 0, kOnline = 1 };

    // `selected` is the button the title opens with: the one that led to the screen the player
    // comes back from, so that Enter has a button to push wherever the pointer rested. The first
    // title selects none, as its keys count from there (S gives Story, W Exit). A selection stays
    // when the pointer leaves its button, and comes back when the options or a notice close.
    explicit Title(int32_t selected = kNoButton) : startButton_(selected) {}

    const std::shared_ptr<TitleLayer>& GetLayer() const { return layer_; }
    const MenuLayout& GetLayout() const { return layout_; }

protected:
    void SetUp() override;
    void UpdateAfterLayers() override;

private:
    void MakeDescriptions();
    void ReadLayout();
    void SetUpButtons();
    void ShowDescription(size_t index);
    void HideDescription(size_t index);
    void HideDescriptions();
    void LeaveFor(const SceneMaker& maker);
    void OnStory();
    void OnOnline();
    void OnOption();
    void OnExit();
    void LetItSnow();

    std::shared_ptr<TitleLayer> layer_;
    std::shared_ptr<ButtonManager> grid_;
    MenuLayout layout_;
    std::vector<std::shared_ptr<ButtonObject>> buttons_;
    std::array<std::shared_ptr<eng::TextureObject2D>, kButtonCount> bands_;
    std::array<std::shared_ptr<eng::TextObject2D>, kButtonCount> texts_;
    SnowRandom random_;
    int32_t startButton_;
};

std::shared_ptr<Title> MakeTitleScene(int32_t selected = Title::kNoButton);
// Changes to a new title with a fade of 0.5 s out and 0.5 s in, disposing the scene left: the way
// from the logo, and back from the stage select, the staff roll and the lost connection, each
// with the button that led there selected.
void ChangeToTitle(int32_t selected = Title::kNoButton);

}  // namespace Kw::Scenes
