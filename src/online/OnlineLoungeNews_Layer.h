#pragma once

#include <memory>

#include "widgets/NewsLayer.h"

namespace Kw::Scenes {

// The lounge's notice: the menus' message box, a class of its own so that the lounge's notices can
// be told apart from the layers below them.
class OnlineLoungeNews_Layer : public NewsLayer {};

}  // namespace Kw::Scenes
