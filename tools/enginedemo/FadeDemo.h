#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/Scene.h"
#include "engine/core/Types.h"

namespace EngineDemo {

// A screen of one colour with a few squares bouncing about and its name written on it; after
// `framesShown` frames it fades (0.5 s out, 0.5 s in) to the other colour's screen.
class FadeDemo : public eng::Scene {
public:
    // Told the screen's index each time a change to a screen has finished.
    using ShownHook = std::function<void(int32_t index)>;

    FadeDemo(int32_t index, int32_t framesShown, ShownHook onShown = {});

    int32_t GetIndex() const { return index_; }

protected:
    void SetUp() override;
    void OnChangeFinished() override;
    void UpdateAfterLayers() override;

private:
    int32_t index_;
    int32_t framesShown_;
    ShownHook onShown_;
    int32_t frame_ = 0;
};

// The backdrop colour of the demo screen with this index (0 or 1).
eng::core::Color DemoColor(int32_t index);

}  // namespace EngineDemo
