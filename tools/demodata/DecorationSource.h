#pragma once

#include <filesystem>

#include "battle/StageDecorationFile.h"

namespace DemoData {

// A stage's decorations written as text, one record a line (see data/decorations/README.md).
class DecorationSource {
public:
    // False, after a message naming the line, when the source cannot be read or is not valid.
    static bool Read(const std::filesystem::path& path, Kw::Game::StageDecorationFile& file);
};

}  // namespace DemoData
