#pragma once

#include <cstdint>
#include <memory>

#include "engine/Scene.h"

namespace Kw::Scenes {

// The picture the logo shows.
inline constexpr const char16_t* kLogoPicture = u"UI/Logo.png";

// The first scene: the logo with its music, then, at the 91st update, a fade to the title.
class Logo : public eng::Scene {
public:
    static constexpr int32_t kTitleFrame = 90;

protected:
    void SetUp() override;
    void UpdateAfterLayers() override;

private:
    int32_t counter_ = 0;
};

std::shared_ptr<Logo> MakeLogoScene();

}  // namespace Kw::Scenes
