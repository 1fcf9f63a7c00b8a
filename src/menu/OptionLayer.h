#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "data/OptionSettings.h"
#include "engine/Layer2D.h"
#include "engine/TextObject2D.h"
#include "widgets/ButtonManager.h"
#include "widgets/MenuLayout.h"

namespace Kw::Scenes {

// The options screen, laid over the title: five rows (graphics level, BGM, SE and voice volumes,
// the battle's control manual) edited on a working copy, and Save and Close. Right, D or a left
// click step the selected row up, left, A or a right click step it down, each value wrapping
// around; Save puts the copy in force and writes "Config.dat", Close drops it.
class OptionLayer : public eng::Layer2D {
public:
    static constexpr int32_t kRowCount = 5;

    // The working copy, as shown.
    const OptionSettings& GetEdited() const { return edited_; }
    const std::shared_ptr<ButtonManager>& GetGrid() const { return grid_; }
    const MenuLayout& GetLayout() const { return layout_; }

protected:
    void SetUp() override;
    void UpdateAfterObjects() override;

private:
    void ReadLayouts();
    void InstallSaveAndClose();
    void MakeRows();
    void MakeGrid();
    void Step(int32_t row, int32_t delta);
    void ShowValue(int32_t row);
    void OnSave();
    void OnClose();
    static void PlayChangeSound();

    MenuLayout layout_;
    std::shared_ptr<ButtonManager> grid_;
    std::shared_ptr<eng::Texture2D> selecterTexture_;
    eng::Vector2DF rowOrigin_;
    std::shared_ptr<eng::Font> font_;
    std::shared_ptr<eng::TextObject2D> description_;
    std::array<std::shared_ptr<ButtonObject>, kRowCount> rows_;
    std::array<std::shared_ptr<eng::TextObject2D>, kRowCount> values_;
    OptionSettings edited_;
    bool closing_ = false;
};

std::shared_ptr<OptionLayer> MakeOptionLayer();

// A row's value as the screen shows it: "低い"/"高い", the volume in percent, "非表示"/"表示".
std::u16string OptionValueText(int32_t row, const OptionSettings& settings);
// One step (+1 or -1) of a row's value, wrapping: the graphics level and the manual flag between 0
// and 1, the volumes between 0 and 10. Values outside the range come back in as the remainder of
// truncating division does.
void StepOption(int32_t row, int32_t delta, OptionSettings& settings);

}  // namespace Kw::Scenes
