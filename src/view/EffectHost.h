#pragma once

#include <memory>

namespace Kw::Game {

class Effect;

// A layer that keeps the effect views shown in it (the battle field does). An effect view joins
// when it is added to such a layer and leaves when it ends or is taken out, so the layer holds the
// live effects only and a long battle does not gather finished ones.
class EffectHost {
public:
    virtual void AddEffect(const std::shared_ptr<Effect>& effect) = 0;
    virtual void RemoveEffect(const Effect& effect) = 0;

protected:
    ~EffectHost() = default;
};

}  // namespace Kw::Game
