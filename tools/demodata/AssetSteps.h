#pragma once

#include "DemoData.h"

// The steps that make the engine's assets (sources under data/engine/) and pack the data tree.
namespace DemoData {

bool WritePictures(const Context& context);
bool WriteFonts(const Context& context);
bool WriteSounds(const Context& context);
bool WriteEffects(const Context& context);
bool WriteLayouts(const Context& context);
// The desktop's icon, "isodefence.png" in the game's folder (not packed).
bool WriteDesktopIcon(const Context& context);
// Packs the whole data tree into "Data.pack" (game data, with the package password) and
// "Data01.pack" (assets) in the game's folder. Must run last.
bool WritePackages(const Context& context);

}  // namespace DemoData
