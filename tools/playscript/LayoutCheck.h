#pragma once

#include <string>
#include <vector>

#include "engine/core/Recorder.h"

namespace PlayScript {

// The faults of a drawn frame's layout, one sentence each: a text that the screen's edge cuts, a
// text that runs out of the panel it starts on (the last picture drawn before it on its layer
// under its first character), and two texts drawn over each other. Texts are measured by their
// fonts as the core draws them.
std::vector<std::string> LayoutProblems(const std::vector<eng::core::DrawRecord>& draws, float width, float height);

}  // namespace PlayScript
