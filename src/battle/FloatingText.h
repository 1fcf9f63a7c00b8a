#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/Resources.h"
#include "engine/TextObject2D.h"

namespace Kw::Game {

// A decimal number as engine text.
std::u16string DecimalText(int32_t value);

// Centres a text object on the middle of its text as its font measures it.
void CentreText(eng::TextObject2D& text);

}  // namespace Kw::Game
