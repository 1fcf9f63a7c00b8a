#pragma once

#include "battle/MinimapMark.h"

namespace Kw::Game {

// The mark of an alert: it sounds once, blinks three times and is gone after 180 frames.
class MinimapAlert : public MinimapMark {
public:
    static constexpr const char16_t* kSound = u"SoundEffect/GameUI/Alert.wav";
    static constexpr int32_t kLastFrame = 178;

    MinimapAlert() : MinimapMark(u"UI/Battle/Alert.png") {}

protected:
    void SetUp() override;
    void OnUpdate() override;
};

}  // namespace Kw::Game
