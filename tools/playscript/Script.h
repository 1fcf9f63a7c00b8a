#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// A play script: frame-stamped inputs and checkpoints for the game, one a line (see README.md
// beside this file for the format).
namespace PlayScript {

enum class GamepadKind { None, Recorder, Virtual };

struct Line;
struct Command;

// What a script's inputs do to the game before their frame runs, one member a command; each gives
// why the input could not be given, or nothing.
class InputHandlers {
public:
    virtual std::string Press(const Line& line) = 0;
    virtual std::string Hold(const Line& line) = 0;
    virtual std::string Release(const Line& line) = 0;
    virtual std::string Mouse(const Line& line) = 0;
    virtual std::string Stick(const Line& line) = 0;
    virtual std::string Type(const Line& line) = 0;
    virtual std::string Host(const Line& line) = 0;
    virtual std::string Stall(const Line& line) = 0;
    virtual std::string Cut(const Line& line) = 0;

protected:
    ~InputHandlers() = default;
};

// What a script's checkpoints look at once their frame has run, one member a command; each gives
// why the checkpoint does not hold, or nothing. The lines that only act after the frame (a shot,
// a measurement, a memory mark) hold unless they fail.
class CheckHandlers {
public:
    virtual std::string Scene(const Line& line) = 0;
    virtual std::string Text(const Line& line) = 0;
    virtual std::string NoText(const Line& line) = 0;
    virtual std::string Picture(const Line& line) = 0;
    virtual std::string NoPicture(const Line& line) = 0;
    virtual std::string Sound(const Line& line) = 0;
    virtual std::string Count(const Line& line) = 0;
    virtual std::string Closed(const Line& line) = 0;
    virtual std::string File(const Line& line) = 0;
    virtual std::string NoFile(const Line& line) = 0;
    virtual std::string Saved(const Line& line) = 0;
    virtual std::string Layout(const Line& line) = 0;
    virtual std::string Marker(const Line& line) = 0;
    virtual std::string LinesSeen(const Line& line) = 0;
    virtual std::string Shot(const Line& line) = 0;
    virtual std::string Measure(const Line& line) = 0;
    virtual std::string Memory(const Line& line) = 0;

protected:
    ~CheckHandlers() = default;
};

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
    const Command* row = nullptr;  // the command's row of the script's command table

    // A checkpoint, looked at after its frame; otherwise an input, given before it.
    bool IsCheck() const;
    // Whether it looks at the game's screen and sound, which end with the game, rather than at
    // its files or the process.
    bool NeedsRunningGame() const;
    // The line's handler on an input's or a checkpoint's side; nothing on the other side.
    std::string Give(InputHandlers& inputs) const;
    std::string Look(CheckHandlers& checks) const;
};

// A story stage as a script names it: the stage's key ("F02") and a difficulty 0-3.
struct ScriptStage {
    char16_t route;
    int32_t chapter;
    int32_t difficulty;
};
// Nothing for other words.
std::optional<ScriptStage> ParseStage(const std::string& key, const std::string& difficulty);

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
    // The game goes online through a transport that reaches no room service and gives up in the
    // same frame every time ("roomservice none").
    bool unreachableRooms = false;
    std::vector<Line> lines;  // in frame order

    // Nothing, after a message naming the file and line, when the script cannot be read or a line
    // is malformed (unknown command, wrong arguments, frames going backwards, text that is not
    // UTF-8, a room hosted without a room service, a wait on a checkpoint that cannot wait).
    static std::optional<Script> Load(const std::filesystem::path& path);
    // The same from text, for messages named `path`.
    static std::optional<Script> Parse(const std::string& text, const std::string& path);

    // One frame-stamped line read as Parse reads it into this script, which is left as it is, for
    // lines made while the game runs; nothing, after a message, when it is malformed.
    std::optional<Line> ReadLine(const std::string& text) const;
};

}  // namespace PlayScript
