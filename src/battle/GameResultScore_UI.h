#pragma once

#include <cstdint>

#include "engine/TextObject2D.h"

namespace Kw::Game {

// The result's score, counting up by 100 a frame to the score and kept centred on (480, 400).
class GameResultScore_UI : public eng::TextObject2D {
public:
    static constexpr int32_t kStep = 100;

    explicit GameResultScore_UI(int32_t score) : score_(score) {}

    int32_t GetShownValue() const { return shown_; }

protected:
    void SetUp() override;
    void OnUpdate() override;

private:
    int32_t score_;
    int32_t shown_ = 0;
};

}  // namespace Kw::Game
