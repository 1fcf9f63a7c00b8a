#pragma once

#include <cstdint>
#include <memory>

namespace Kw::Game {

class Effect;

// The look of a visual status-effect code (the model's code byte); empty for a code without one.
std::shared_ptr<Effect> CreateAffecterView(uint8_t code);

}  // namespace Kw::Game
