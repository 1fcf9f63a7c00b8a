#pragma once

#include <filesystem>
#include <string>

#include "base/BinaryWriter.h"

namespace DemoData {

// Where a step reads its readable sources and writes the game's files.
struct Context {
    std::filesystem::path sources;  // data/ of the source tree
    std::filesystem::path output;   // the unpacked data tree ("Parameter/...", "Stage/...")
    std::filesystem::path gameDir;  // the folder of the game's executable, where packages go
};

// Writes the bytes of `writer` to `relativePath` under the output tree, making folders as needed.
bool WriteDataFile(const Context& context, const std::string& relativePath, const RTS::BinaryWriter& writer);

// One part of the demo data set; false stops the generator with an error.
struct Step {
    const char* name;
    bool (*run)(const Context&);
};

}  // namespace DemoData
