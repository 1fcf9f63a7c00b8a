#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "engine/Layer2D.h"
#include "engine/Scene.h"
#include "menu/StageSelectModel.h"
#include "menu/StageSelect_Layer.h"
#include "widgets/NewsLayer.h"

namespace Kw::Scenes {

// The scene of the story stage select: the model, the screen, the menu music, no input for the
// first 30 frames, and then the notices the last battles left in the save data, one at a time.
// Once the last notice is closed the notice lists are emptied and the save file is written.
class StageSelect : public eng::Scene {
public:
    static constexpr int32_t kBlockedFrames = 30;

    // Lays an empty layer over the screen, which silences its input.
    void AddOverlay();
    void DisposeOverlay();

    const std::shared_ptr<StageSelect_Layer>& GetLayer() const { return layer_; }
    const std::shared_ptr<KwM::Scenes::StageSelectModel>& GetModel() const { return model_; }
    bool HasOverlay() const { return overlay_ != nullptr; }

protected:
    void SetUp() override;
    void OnChangeFinished() override;
    void UpdateAfterLayers() override;

private:
    void CloseLeftOverGame();
    void BuildNotices();
    void AddNotice(std::u16string text);
    void ShowNextNotice();
    void OnNoticeClosed();

    std::shared_ptr<eng::Layer2D> overlay_;
    int32_t frame_ = 0;
    // The engine's frame in which the change to this screen finished; none once the left-over game
    // was looked for.
    std::optional<uint64_t> arrivedIn_;
    size_t nextNotice_ = 0;
    std::vector<std::shared_ptr<NewsLayer>> notices_;
    std::shared_ptr<KwM::Scenes::StageSelectModel> model_;
    std::shared_ptr<StageSelect_Layer> layer_;
};

std::shared_ptr<StageSelect> MakeStageSelectScene();

}  // namespace Kw::Scenes
