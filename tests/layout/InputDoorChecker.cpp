#include "layout/InputDoorChecker.h"

#include <array>
#include <fstream>
#include <regex>

#include "layout/TreeFiles.h"

namespace Layout {

namespace {

// The reads of the player's input that only the door makes: the engine's devices, however they are
// reached (Engine::GetKeyboard() or the core's), and the shell's gamepad sample.
struct RawRead {
    const char* name;
    std::regex pattern;
    bool device;  // the engine's, else the sample
};

const std::array<RawRead, 4>& RawReads()
{
    static const std::array<RawRead, 4> reads{{
        {"GetKeyboard", std::regex(R"(\bGetKeyboard\s*\()"), true},
        {"GetMouse", std::regex(R"(\bGetMouse\s*\()"), true},
        {"GetJoystickContainer", std::regex(R"(\bGetJoystickContainer\s*\()"), true},
        {"GamepadState::Instance", std::regex(R"(\bGamepadState\s*::\s*Instance\s*\()"), false},
    }};
    return reads;
}

// The door, and where the devices (the engine and its core) or the sample (its own file) are made
// and kept.
bool MayReach(const std::string& file, const RawRead& read)
{
    if (file == "src/services/InputDoor.cpp") {
        return true;
    }
    if (!read.device) {
        return file == "src/services/GamepadState.cpp";
    }
    return file == "src/engine/Engine.h" || file == "src/engine/Engine.cpp" || file.starts_with("src/engine/core/");
}

bool IsCpp(const std::filesystem::path& path)
{
    const std::string extension = path.extension().string();
    return extension == ".cpp" || extension == ".h";
}

// The line without its `//` comment: a comment may name what it likes.
std::string CodeOf(const std::string& line)
{
    const size_t comment = line.find("//");
    return comment == std::string::npos ? line : line.substr(0, comment);
}

}  // namespace

InputDoorChecker::InputDoorChecker(std::filesystem::path top) : top_(std::move(top)) {}

std::vector<std::string> InputDoorChecker::Check() const
{
    std::vector<std::string> found;
    for (const char* folder : {"src", "tools"}) {
        if (!std::filesystem::is_directory(top_ / folder)) {
            continue;
        }
        for (const std::filesystem::path& path : TreeFiles(top_ / folder, IsCpp)) {
            const std::string file = std::filesystem::relative(path, top_).generic_string();
            std::ifstream in(path);
            std::string line;
            for (int number = 1; std::getline(in, line); ++number) {
                const std::string code = CodeOf(line);
                for (const RawRead& read : RawReads()) {
                    if (!MayReach(file, read) && std::regex_search(code, read.pattern)) {
                        found.push_back(file + ":" + std::to_string(number) + ": " + read.name +
                                        " outside the input door");
                    }
                }
            }
        }
    }
    return found;
}

}  // namespace Layout
