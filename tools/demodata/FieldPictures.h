#pragma once

#include "DemoData.h"

namespace DemoData {

// Draws the field's pictures listed in data/decorations/pictures.txt: the ground and its density
// masks, decorations and their shadows, the grid frame, the placement and range markers.
bool WriteFieldPictures(const Context& context);

}  // namespace DemoData
