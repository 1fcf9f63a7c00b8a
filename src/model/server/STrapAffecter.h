#pragma once

#include <cstdint>

#include "model/server/STimedEffect.h"

namespace KwM::Game {

class STrap;

// A timed effect on a server trap, kept under a name; applied once per tick and dropped when its
// frames have run out. A visual type other than 0 is counted by the clients' views.
class STrapAffecter : public STimedEffect {
public:
    using STimedEffect::STimedEffect;

    virtual void Apply(STrap& owner) {}
};

}  // namespace KwM::Game
