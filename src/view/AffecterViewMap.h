#pragma once

#include <cstdint>
#include <map>
#include <memory>

namespace eng {
class Layer2D;
}

namespace KwM::Game {
class HPObject;
}

namespace Kw::Game {

class Effect;

// The status-effect looks shown on a unit or a trap, one for each visual code the model reports:
// each follows its holder, and ends when its status does, when another look of its code replaces
// it, or when its holder goes. Ending a look stops its emitters; it removes itself once its last
// particles have died.
class AffecterViewMap {
public:
    using Views = std::map<uint8_t, std::shared_ptr<Effect>>;

    const Views& Get() const { return views_; }

    // Shows the look of the code (CreateAffecterView) in the layer at a model point, in place of
    // the code's look before; nothing for a code without a look.
    void Add(eng::Layer2D& layer, uint8_t code, float x, float h, float y);
    void Remove(uint8_t code);
    // Shows the look of every code the model counts now that has none shown, at the model's point.
    void ShowCounted(eng::Layer2D& layer, const KwM::Game::HPObject& model);
    // Turns every look along the holder's facing and places it at the holder's model point.
    void Follow(float facingX, float facingZ, float x, float h, float y);
    void StopAll();

private:
    Views views_;
};

}  // namespace Kw::Game
