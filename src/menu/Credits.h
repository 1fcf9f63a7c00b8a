#pragma once

#include <cstdint>
#include <memory>

#include "engine/Layer2D.h"
#include "engine/Scene.h"
#include "engine/TextObject2D.h"
#include "menu/CreditsModel.h"

namespace Kw::Scenes {

// The staff roll shown after the last story stage: roles and names rise from the bottom of the
// screen over 3600 frames to the ending music, then the game returns to the title. It cannot be
// skipped.
class Credits : public eng::Scene {
protected:
    void SetUp() override;
};

class CreditsLayer : public eng::Layer2D {
public:
    static constexpr int32_t kDuration = 3600;

protected:
    void SetUp() override;
    void UpdateAfterObjects() override;

private:
    std::shared_ptr<KwM::Scenes::CreditsModel> model_;
    std::shared_ptr<eng::TextObject2D> rollText_;
    std::shared_ptr<eng::TextObject2D> nameText_;
    float scrollSpeed_ = 1.0f;
    int32_t counter_ = 0;
};

std::shared_ptr<Credits> MakeCreditsScene();

}  // namespace Kw::Scenes
