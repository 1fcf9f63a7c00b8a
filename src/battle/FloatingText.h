#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/Resources.h"
#include "engine/TextObject2D.h"

namespace Kw::Game {

// A whole number as engine text, as the HUD and the floating numbers write it.
std::u16string DecimalText(int64_t value);

// Centres a text object on the middle of its text as its font measures it.
void CentreText(eng::TextObject2D& text);

}  // namespace Kw::Game
