#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/Resources.h"
#include "engine/TextObject2D.h"

namespace Kw::Game {

// A floating damage number: it jumps up and sideways, falls back in an arc, shrinks and fades, and
// goes after 41 frames. Bigger hits start bigger; from 25 damage it is yellow, from 50 red.
class DamageEffect : public eng::TextObject2D {
public:
    static constexpr int32_t kLastFrame = 40;

    // `random` (0 to 32767) picks the sideways part of the jump.
    DamageEffect(std::shared_ptr<eng::Font> font, int32_t damage, int32_t random);

    // The text of a damage: the number below 10000, "∞" from there.
    static std::u16string Text(int32_t damage);
    // The starting size: 0.8 for hits up to 5, growing by 1 for every 45 more, at most 2.8.
    static float StartScale(int32_t damage);

    float GetCurrentScale() const { return scale_; }
    eng::Vector2DF GetVelocity() const { return velocity_; }

protected:
    void OnUpdate() override;

private:
    int32_t frame_ = 0;
    float scale_;
    float alpha_ = 1.0f;
    eng::Vector2DF velocity_;
    eng::Vector2DF acceleration_;
};

}  // namespace Kw::Game
