#pragma once

#include "DemoData.h"

namespace DemoData {

// Writes the stage files from data/stages/ and the conversation scripts from data/conversations/
// (with the Traditional Chinese ones under its "ZHTW" folder), each read back through the game's
// own loader before it is written.
bool WriteStageData(const Context& context);

}  // namespace DemoData
