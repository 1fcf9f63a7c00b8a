#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// A play script: frame-stamped inputs and checkpoints for the game, one a line (see the README's
// "Other commands" for the format).
namespace PlayScript {

enum class GamepadKind { None, Recorder, Virtual };

struct Line {
    int number = 0;       // in the file, for messages
    int64_t frame = 0;    // the pass of the main loop it belongs to (from 1)
    std::string command;
    std::vector<std::string> words;  // the arguments; a quoted text is one word, unescaped
    bool IsCheck() const;
};

struct Script {
    std::string path;
    std::string firstScene = "Logo";
    GamepadKind gamepad = GamepadKind::None;
    // A generated save fixture the game starts with (its name without ".dat"); none when empty.
    std::string save;
    std::vector<Line> lines;  // in frame order

    // Nothing, after a message naming the file and line, when the script cannot be read or a line
    // is malformed (unknown command, wrong arguments, frames going backwards).
    static std::optional<Script> Load(const std::filesystem::path& path);
    // The same from text, for messages named `path`.
    static std::optional<Script> Parse(const std::string& text, const std::string& path);
};

}  // namespace PlayScript
