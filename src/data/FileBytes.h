#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The whole content of a file, or nothing when it cannot be opened or read.
std::optional<std::vector<uint8_t>> ReadFileBytes(const std::string& path);
