#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "app/data/TextTable.h"

namespace KwM::Game::Testing {

// The generated tutorial texts, in the process's table before its lists are built.
inline void LoadTutorialTexts()
{
    static const bool loaded = [] {
        std::ifstream in(std::filesystem::path(KW_DEMO_DATA_DIR) / "Parameter" / "Tutorial.dat", std::ios::binary);
        const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        TextTable::Instance().Load(bytes);
        TextTable::Instance().BuildBuiltin();
        return !bytes.empty();
    }();
    ASSERT_TRUE(loaded);
}

}  // namespace KwM::Game::Testing
