#pragma once

#include <cstdint>
#include <memory>

#include "engine/Resources.h"
#include "engine/TextObject2D.h"

namespace Kw::Game {

// A floating reward number with its small picture just left of it: it rises, slows and fades out
// over a second.
class RewardEffect : public eng::TextObject2D {
public:
    static constexpr int32_t kLastFrame = 60;

    struct Motion {
        int32_t priority;
        eng::Vector2DF velocity;
        eng::Vector2DF acceleration;
    };

    RewardEffect(std::shared_ptr<eng::Font> font, std::shared_ptr<eng::Texture2D> picture, int32_t value,
                 const Motion& motion);

    const std::shared_ptr<eng::Texture2D>& GetPicture() const { return picture_; }

protected:
    void OnUpdate() override;
    // The picture, at half its size, left of the number in the number's colour.
    void DrawExtra() override;

private:
    int32_t frame_ = 0;
    eng::Vector2DF velocity_;
    eng::Vector2DF acceleration_;
    std::shared_ptr<eng::Texture2D> picture_;
};

// The combo count of a defeat, from a combo of 3 on.
class ComboEffect : public RewardEffect {
public:
    ComboEffect(std::shared_ptr<eng::Font> font, std::shared_ptr<eng::Texture2D> picture, int32_t combo);
};

// The money a defeat earned.
class MoneyEffect : public RewardEffect {
public:
    MoneyEffect(std::shared_ptr<eng::Font> font, std::shared_ptr<eng::Texture2D> picture, int32_t money);
};

}  // namespace Kw::Game
