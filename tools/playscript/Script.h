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
    // For a checkpoint written "wait CHECK ... [FRAMES] [pressing INPUT]": the most frames it may
    // hold the script's clock until it holds (every later frame moves by the frames it waited),
    // and an input pressed once a second meanwhile, as a player presses a list's refresh button.
    std::optional<int64_t> waitFrames;
    std::string waitPressing;
    bool IsCheck() const;
};

struct Script {
    static constexpr int64_t kDefaultWaitFrames = 1800;

    std::string path;
    std::string firstScene = "Logo";
    std::vector<std::string> firstSceneArguments;  // the words after the scene's name
    std::string saveFixture;                       // a generated save file the game starts with
    std::string playerName;                        // written into the player's name file, when given
    GamepadKind gamepad = GamepadKind::None;
    // Frames paced at 60 a second even without a window, for games whose host steps on the clock.
    bool realTime = false;
    // Every stage file reaches the game cut short, as from a damaged package.
    bool damagedStages = false;
    // Menu layout files ("UI/TitleUI.aip") that reach the game cut short, as from a damaged package.
    std::vector<std::string> damagedLayouts;
    // The game's folder, where it keeps the save and the options, is read-only for the run.
    bool readOnlyFolder = false;
    // A room service on 127.0.0.1 for the run, which the game is pointed at, with a headless peer
    // that hosts rooms on it ("host" lines). Frames are paced as with `realTime`.
    bool roomService = false;
    std::vector<Line> lines;  // in frame order

    // Nothing, after a message naming the file and line, when the script cannot be read or a line
    // is malformed (unknown command, wrong arguments, frames going backwards, text that is not
    // UTF-8, a room hosted without a room service, a wait on a checkpoint that cannot wait).
    static std::optional<Script> Load(const std::filesystem::path& path);
    // The same from text, for messages named `path`.
    static std::optional<Script> Parse(const std::string& text, const std::string& path);
};

}  // namespace PlayScript
