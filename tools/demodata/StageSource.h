#pragma once

#include <string>

#include "SourceLines.h"
#include "model/stage/Stage.h"

namespace DemoData {

// The enemy records' look-up while a stage file is written or checked: every record takes its
// defaults, for the file names a record and holds none of its values, which are the parameter
// files' (and the data's tests hold the records to them).
const KwM::Game::Common::ParameterLookup& RecordNamesOnly();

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
