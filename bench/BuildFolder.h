#pragma once

#include <filesystem>

namespace bench {

// The build folder's parts: bench/, bin/ and data/ sit side by side.
inline std::filesystem::path BuildFolder()
{
    return std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path();
}

// The engine core and the packages the game reads.
inline std::filesystem::path GameFolder()
{
    return BuildFolder() / "bin";
}

}  // namespace bench
