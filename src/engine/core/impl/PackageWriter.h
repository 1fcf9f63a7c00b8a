#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace eng::core {

// Writes a zip package of `entries` (name in the package, bytes), each entry encrypted with
// AES-256 when `password` is not empty. False (with a message on standard error) on failure.
bool WritePackage(const std::string& path, const std::vector<std::pair<std::string, std::vector<uint8_t>>>& entries,
                  const std::string& password);

}  // namespace eng::core
