#pragma once

#include "DemoData.h"

namespace DemoData {

// Draws the field's pictures, then writes "StageAccessory/Stage" + code + ".dat" for every stage of
// data/stages/: from data/decorations/<code>.txt, or Default.txt for a stage without one. Each file
// is read back through the game's reader, and every picture it names must have been written.
bool WriteStageDecorations(const Context& context);

}  // namespace DemoData
