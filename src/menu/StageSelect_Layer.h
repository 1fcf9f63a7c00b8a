#pragma once

#include <array>
#include <memory>
#include <string>

#include "engine/Layer2D.h"
#include "engine/TextObject2D.h"
#include "engine/TextureObject2D.h"
#include "menu/StageSelectModel.h"
#include "widgets/ButtonManager.h"
#include "widgets/MenuLayout.h"

namespace Kw::Scenes {

// The story stage select's screen: route, difficulty and a page of ten chapter rows with their
// stars; the description, best score and time of the row under the cursor; the heroine and traps
// that will play; the four loadout and upgrade buttons; and the way back to the title. It takes
// input only while it is the top layer of its scene.
class StageSelect_Layer : public eng::Layer2D {
public:
    static constexpr int32_t kRowsPerPage = 10;
    static constexpr int32_t kStarSlots = 3;
    // The three looks of a star slot, all at one place.
    enum StarLook : size_t { FullStar, EmptyStar, HalfStar };

    struct Row {
        std::shared_ptr<ButtonObject> button;
        std::shared_ptr<eng::TextureObject2D> hover;
        std::shared_ptr<eng::TextObject2D> name;
        std::array<std::array<std::shared_ptr<eng::TextureObject2D>, 3>, kStarSlots> stars;
    };

    explicit StageSelect_Layer(std::shared_ptr<KwM::Scenes::StageSelectModel> model) : model_(std::move(model)) {}

    int32_t GetCurrentPage() const { return currentPage_; }
    int32_t GetPageCount() const { return pageCount_; }
    const KwM::Scenes::StageSelectModel& GetModel() const { return *model_; }
    const MenuLayout& GetLayout() const { return layout_; }
    std::shared_ptr<ButtonObject> GetButton(const std::u16string& name) const { return layout_.Button(name); }
    const ButtonManager& GetRowGrid() const { return *rowGrid_; }
    const Row& GetRow(int32_t index) const { return rows_[static_cast<size_t>(index)]; }
    const eng::TextObject2D& GetStageTitle() const { return *stageTitle_; }
    const eng::TextObject2D& GetScoreValue() const { return *scoreValue_; }
    const eng::TextObject2D& GetTimeValue() const { return *timeValue_; }
    const eng::TextObject2D& GetPageText() const { return *pageText_; }
    const eng::TextObject2D& GetFixedMark() const { return *fixedMark_; }
    const eng::TextureObject2D& GetHeroineIcon() const { return *heroineIcon_; }
    const eng::TextureObject2D& GetTrapIcon(int32_t slot) const { return *trapIcons_[static_cast<size_t>(slot)]; }
    const eng::TextureObject2D& GetUnclearedMark(int32_t route) const { return *unclearedMarks_[static_cast<size_t>(route)]; }
    // The path of the last texture given to the description picture, heroine icon and trap icons.
    const std::u16string& GetDescriptionPath() const { return descriptionPath_; }
    const std::u16string& GetHeroineIconPath() const { return heroineIconPath_; }
    const std::u16string& GetTrapIconPath(int32_t slot) const { return trapIconPaths_[static_cast<size_t>(slot)]; }

protected:
    void SetUp() override;
    void UpdateAfterObjects() override;

private:
    struct Mark {
        std::shared_ptr<eng::Texture2D> texture;
        float x = 0;
        float y = 0;
    };

    bool TakeLayoutPicture(const LayoutPicture& picture);
    void ReadLayouts();
    void SetUpButtons();
    void MakeWidgets();
    void LockEditButtons();
    void CreateUnclearedIcons();
    void BuildStagePage();
    void RestoreSelection();

    void RefreshStageRows();
    void ShowOpenRow(Row& row, int32_t chapter, int32_t index);
    void RefreshRouteDisplay();
    void RefreshDifficultyDisplay();
    void RefreshPageText();
    void RefreshPageArrows();
    void RefreshLoadoutIcons();
    void RefreshAfterChoice();
    void DescribeSelectedRow();
    void ShowStageDescription(int32_t chapter, int32_t index);
    void ShowUnknownStage(int32_t index);
    void ShowDescriptionPicture(const std::u16string& path);

    void OnReturn();
    void OnRoute(char16_t route);
    void OnDifficulty(int32_t direction);
    void OnPage(int32_t step);
    template <typename Edit>
    void OpenEdit(std::shared_ptr<Edit> layer, bool refreshRows);
    void StartBattle(int32_t chapter);
    void AddOverlay();

    void PushButton(const char16_t* name) const;
    std::shared_ptr<eng::TextObject2D> AddText(const std::shared_ptr<eng::Font>& font, float x, float y,
                                                const std::u16string& text = {});
    std::shared_ptr<eng::TextureObject2D> AddSprite(float x, float y);

    int32_t currentPage_ = 0;
    int32_t pageCount_ = 0;
    char16_t pendingRoute_ = u'\0';  // a route button's push, applied after the buttons' update
    bool covered_ = true;
    std::shared_ptr<KwM::Scenes::StageSelectModel> model_;
    MenuLayout layout_;
    std::shared_ptr<ButtonManager> rowGrid_;
    Mark rowPicture_, hoverPicture_, fullStar_, emptyStar_, halfStar_, unclearedPicture_;
    std::shared_ptr<eng::TextureObject2D> routeBaseF_, routeBaseT_;
    std::shared_ptr<eng::TextObject2D> stageTitle_;
    std::shared_ptr<eng::TextureObject2D> descriptionPicture_;
    std::shared_ptr<eng::TextObject2D> scoreValue_, timeValue_, descriptionText_, pageText_, fixedMark_;
    std::shared_ptr<eng::TextureObject2D> heroineIcon_;
    std::array<std::shared_ptr<eng::TextureObject2D>, 4> trapIcons_;
    std::array<std::shared_ptr<eng::TextureObject2D>, 4> difficultyPictures_;
    std::array<Row, kRowsPerPage> rows_;
    std::array<std::shared_ptr<eng::TextureObject2D>, 2> unclearedMarks_;
    std::u16string descriptionPath_, heroineIconPath_;
    std::array<std::u16string, 4> trapIconPaths_;
};

std::shared_ptr<StageSelect_Layer> MakeStageSelectLayer(std::shared_ptr<KwM::Scenes::StageSelectModel> model);

}  // namespace Kw::Scenes
