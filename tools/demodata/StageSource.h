#pragma once

#include <string>

#include "SourceLines.h"
#include "model/stage/Stage.h"

namespace DemoData {

// A stage written as text: one setting or event a line, then the grid drawn as rows of legend
// characters (see data/stages/README.md).
class StageSource {
public:
    // The file name under "Stage/" and the version to write come from the source too. False with
    // a message naming the line when the source is not valid.
    static bool Parse(const SourceLines& source, KwM::Game::Common::Stage& stage, std::string& fileName,
                      int32_t& version, std::string& error);
};

}  // namespace DemoData
