#pragma once

#include <cstdint>

#include "engine/TextureObject2D.h"

namespace Kw::Game {

// One of the result's three stars, lit or not: it appears at three quarters of its size, drops to
// 0.6 and shrinks to half its size within six frames.
class GameResultStar_UI : public eng::TextureObject2D {
public:
    static constexpr const char16_t* kLitPicture = u"UI/BattleResult/GameResultUI_StarCompleted.png";
    static constexpr const char16_t* kUnlitPicture = u"UI/BattleResult/GameResultUI_StarUncompleted.png";

    // `index` -1, 0 or 1 places the star left, in the middle or right.
    GameResultStar_UI(int32_t index, bool completed) : index_(index), completed_(completed) {}

    bool IsCompleted() const { return completed_; }

protected:
    void SetUp() override;
    void OnUpdate() override;

private:
    int32_t index_;
    bool completed_;
    int32_t frame_ = 0;
};

}  // namespace Kw::Game
