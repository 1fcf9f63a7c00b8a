#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace Layout {

// Holds the player's input to its one door: no C++ file of the game's folders (`src/`) or of the
// tools (`tools/`) reaches the engine's keyboard, mouse or gamepads, or the gamepad sample the shell
// takes, but the door itself (`src/services/InputDoor.cpp`) and the places that make or keep them
// (the engine and its core the devices, the sample's own file the sample). Every other reach is reported as
// "<file>:<line>: <the raw read> outside the input door", the file from the top of the tree.
class InputDoorChecker {
public:
    explicit InputDoorChecker(std::filesystem::path top);

    std::vector<std::string> Check() const;

private:
    std::filesystem::path top_;
};

}  // namespace Layout
