/*
 * Turns play script text into a Script: settings from the lines before the first frame, then one
 * Line for each frame-stamped command. Parse splits each text line into words and passes them to
 * ReadSetting or ReadFrameLine. The latter unfolds "wait", finds the command's row in kCommands,
 * and checks the word count and then the arguments. Reading stops at the first bad line with a
 * message on stderr, so a returned Script holds only lines whose row is set. During the run, Give
 * and Look call the handler that row names, and IsCheck tells which of the two applies.
 */
#include "Script.h"

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <sstream>
#include <variant>

#include "StageKeyText.h"
#include "TypedText.h"
#include "data/FileBytes.h"

namespace PlayScript {

namespace {

// Reads any unsigned count, not only frames. Twelve digits at most keep the value within int64_t,
// so std::stoll cannot throw. "007" gives 7, while "-5", "+5" and "1.5" give nothing. Zero passes,
// so a caller that needs at least 1 must test for it.
std::optional<int64_t> ParseFrame(const std::string& word)
{
    if (word.empty() || word.find_first_not_of("0123456789") != std::string::npos || word.size() > 12) {
        return std::nullopt;
    }
    return std::stoll(word);
}

bool IsOneOf(const std::string& word, std::initializer_list<const char*> choices)
{
    return std::any_of(choices.begin(), choices.end(), [&](const char* choice) { return word == choice; });
}

// What is wrong with a command's arguments that can be judged before the run, or empty.
using ArgumentCheck = std::string (*)(const Line& line, const Script& script);

// Like the checks after it, this indexes line.words without testing the size: ReadFrameLine has
// already held the count against the row's minWords and maxWords.
std::string TypeArguments(const Line& line, const Script&)
{
    return SplitTypedText(line.words[0]) ? std::string() : "\"type\" needs text in UTF-8";
}

// Settings cannot follow the first frame-stamped line, so roomService has its final value by now.
// "roomservice none" sets a different flag and does not allow "host".
std::string HostArguments(const Line& line, const Script& script)
{
    if (!script.roomService) {
        return "\"host\" needs a \"roomservice\" line";
    }
    for (const auto& word : line.words) {
        if (!SplitTypedText(word)) {
            return "a room's name and password are UTF-8 text, not empty";
        }
    }
    return {};
}

// Long enough for a peer's connection to be given up, short of a test's time limit.
constexpr int64_t kLongestStall = 120;

// Both ends count: "1" and "120" pass, "0" and "121" do not.
std::string StallArguments(const Line& line, const Script&)
{
    const auto seconds = ParseFrame(line.words[0]);
    if (seconds && *seconds >= 1 && *seconds <= kLongestStall) {
        return {};
    }
    return "\"stall\" takes whole seconds, 1 to " + std::to_string(kLongestStall);
}

// Borrows the range test of "stall" but only asks whether it passed, so that the message names
// "cut".
std::string CutArguments(const Line& line, const Script& script)
{
    if (!script.roomService) {
        return "\"cut\" needs a \"roomservice\" line";
    }
    return StallArguments(line, script).empty() ? std::string()
                                                : "\"cut\" takes whole seconds, 1 to " + std::to_string(kLongestStall);
}

// A count of 0 is accepted, so "count enemy 0" is a valid line.
std::string CountArguments(const Line& line, const Script&)
{
    if (IsOneOf(line.words[0], {"heroine", "enemy", "trap", "row"}) && ParseFrame(line.words[1])) {
        return {};
    }
    return "\"count\" takes heroine, enemy, trap or row and a count";
}

std::string MarkerArguments(const Line& line, const Script&)
{
    const auto& words = line.words;
    // The test for an empty second word belongs to the two-word case alone, as && binds tighter
    // than ?:. One word must be "minimap", so "marker picture" without a path is refused here
    // although its word count fits the table.
    if (words.size() == 1 ? words[0] == "minimap" : IsOneOf(words[0], {"picture", "text"}) && !words[1].empty()) {
        return {};
    }
    return "\"marker\" takes picture PATH, text TEXT or minimap";
}

std::string LinesSeenArguments(const Line& line, const Script&)
{
    return ParseFrame(line.words[0]) ? std::string() : "\"lines-seen\" takes a count of frames";
}

// The name in words[0] is not judged here; only the count and the optional third word are.
std::string MeasureArguments(const Line& line, const Script&)
{
    if (ParseFrame(line.words[1]) && (line.words.size() == 2 || line.words[2] == "quads")) {
        return {};
    }
    return "\"measure\" takes a name, a count of frames and optionally \"quads\"";
}

std::string MemoryArguments(const Line& line, const Script&)
{
    // The number of words picks the form: "memory mark" and "memory peak 300" pass, "memory peak"
    // and "memory mark 5" do not.
    if (line.words.size() == 1 ? line.words[0] == "mark"
                               : IsOneOf(line.words[0], {"peak", "over-mark"}) && ParseFrame(line.words[1])) {
        return {};
    }
    return "\"memory\" takes mark, or peak or over-mark and a count of MB";
}

}  // namespace

// One row of the command table: a line's name, how many words it takes, what it does in the run
// (an input's handler or a checkpoint's) and what is judged of it when the script is read.
struct Command {
    const char* name;
    // Both limits count the words after the command's name, without the frame and, for a "wait"
    // line, without the frame limit and the "pressing" part.
    size_t minWords;
    size_t maxWords;
    // Each row sets either give or look and leaves the other null. Line::IsCheck tells inputs from
    // checkpoints by that alone.
    std::string (InputHandlers::*give)(const Line&) = nullptr;
    std::string (CheckHandlers::*look)(const Line&) = nullptr;
    bool waits = false;             // may stand in a "wait" line
    bool needsRunningGame = false;  // the screen or the sound, which end with the game
    // Null when the word count is all that is judged before the run.
    ArgumentCheck arguments = nullptr;
};

namespace {

using I = InputHandlers;
using C = CheckHandlers;
// These fill the waits and needsRunningGame columns, in that order. Both are plain bools, so
// swapped values would still compile.
constexpr bool kWaits = true;
constexpr bool kNeedsGame = true;

// Inputs act before their frame runs; checks look at the game after it.
constexpr Command kCommands[] = {
    {"press", 1, 1, &I::Press},
    {"hold", 1, 1, &I::Hold},
    {"release", 1, 1, &I::Release},
    {"mouse", 2, 2, &I::Mouse},
    {"stick", 2, 3, &I::Stick},
    {"type", 1, 1, &I::Type, nullptr, false, false, TypeArguments},
    {"host", 1, 2, &I::Host, nullptr, false, false, HostArguments},
    {"stall", 1, 1, &I::Stall, nullptr, false, false, StallArguments},
    {"cut", 1, 1, &I::Cut, nullptr, false, false, CutArguments},
    {"scene", 1, 1, nullptr, &C::Scene, kWaits, kNeedsGame},
    {"text", 1, 1, nullptr, &C::Text, kWaits, kNeedsGame},
    {"no-text", 1, 1, nullptr, &C::NoText, kWaits, kNeedsGame},
    {"picture", 1, 1, nullptr, &C::Picture, kWaits, kNeedsGame},
    {"no-picture", 1, 1, nullptr, &C::NoPicture, kWaits, kNeedsGame},
    {"sound", 1, 1, nullptr, &C::Sound, kWaits, kNeedsGame},
    {"count", 2, 2, nullptr, &C::Count, kWaits, kNeedsGame, CountArguments},
    {"layout", 0, 0, nullptr, &C::Layout, kWaits, kNeedsGame},
    {"marker", 1, 2, nullptr, &C::Marker, kWaits, kNeedsGame, MarkerArguments},
    {"lines-seen", 1, 1, nullptr, &C::LinesSeen, kWaits, kNeedsGame, LinesSeenArguments},
    {"closed", 0, 0, nullptr, &C::Closed, kWaits},
    {"no-file", 1, 1, nullptr, &C::NoFile, kWaits},
    {"saved", 2, 3, nullptr, &C::Saved, kWaits},
    {"file", 1, 256, nullptr, &C::File},
    {"shot", 1, 1, nullptr, &C::Shot, false, kNeedsGame},
    {"measure", 2, 3, nullptr, &C::Measure, false, false, MeasureArguments},
    {"memory", 1, 2, nullptr, &C::Memory, false, false, MemoryArguments},
};

// The result points into a constant table that lives as long as the program, so a Line may keep it
// and be copied or moved freely. "wait" has no row of its own, which also means that a wait on a
// wait is refused.
const Command* FindCommand(const std::string& name)
{
    for (const auto& command : kCommands) {
        if (name == command.name) {
            return &command;
        }
    }
    return nullptr;
}

// Splits at white space; a word in double quotes may hold spaces and the escapes \n, \" and \\.
std::optional<std::vector<std::string>> SplitWords(const std::string& text)
{
    std::vector<std::string> words;
    size_t i = 0;
    while (i < text.size()) {
        // Taking '\r' as white space lets a file with CRLF line ends read the same, since
        // std::getline leaves the '\r' in place.
        if (text[i] == ' ' || text[i] == '\t' || text[i] == '\r') {
            ++i;
            continue;
        }
        std::string word;
        // A quote opens a quoted text only at the start of a word: a"b c" gives the two words a"b
        // and c".
        if (text[i] != '"') {
            while (i < text.size() && text[i] != ' ' && text[i] != '\t' && text[i] != '\r') {
                word += text[i++];
            }
            words.push_back(word);
            continue;
        }
        for (++i;; ++i) {
            if (i >= text.size()) {
                return std::nullopt;
            }
            if (text[i] == '"') {
                ++i;
                break;
            }
            if (text[i] == '\\' && i + 1 < text.size()) {
                ++i;
                word += text[i] == 'n' ? '\n' : text[i];
            } else {
                word += text[i];
            }
        }
        // Pushed even when empty, so "" counts as a word. This is why some settings and argument
        // checks test for an empty word themselves.
        words.push_back(word);
    }
    return words;
}

// The header lines, before the first frame-stamped line.
bool ReadSetting(const std::vector<std::string>& words, Script& script)
{
    // A repeated "start" replaces the earlier scene and its arguments, whereas each "layout
    // damaged" line adds one more file to the list.
    if (words.size() >= 2 && words[0] == "start") {
        script.firstScene = words[1];
        script.firstSceneArguments.assign(words.begin() + 2, words.end());
        return true;
    }
    if (words.size() == 1 && words[0] == "realtime") {
        script.realTime = true;
        return true;
    }
    if (words.size() == 2 && words[0] == "stages" && words[1] == "damaged") {
        script.damagedStages = true;
        return true;
    }
    if (words.size() == 3 && words[0] == "layout" && words[1] == "damaged" && !words[2].empty()) {
        script.damagedLayouts.push_back(words[2]);
        return true;
    }
    if (words.size() == 2 && words[0] == "folder" && words[1] == "read-only") {
        script.readOnlyFolder = true;
        return true;
    }
    if (words.size() == 1 && words[0] == "roomservice") {
        script.roomService = true;
        return true;
    }
    if (words.size() == 2 && words[0] == "roomservice" && words[1] == "none") {
        script.unreachableRooms = true;
        return true;
    }
    if (words.size() == 2 && words[0] == "save") {
        script.saveFixture = words[1];
        return true;
    }
    if (words.size() == 2 && words[0] == "name" && !words[1].empty()) {
        script.playerName = words[1];
        return true;
    }
    if (words.size() == 2 && words[0] == "gamepad" && (words[1] == "recorder" || words[1] == "virtual")) {
        script.gamepad = words[1] == "virtual" ? GamepadKind::Virtual : GamepadKind::Recorder;
        return true;
    }
    // An unknown setting and a known one with the wrong words end here alike, and Parse reports
    // both with one message.
    return false;
}

// "wait CHECK WORDS... [FRAMES] [pressing INPUT]" becomes the checkpoint with its frame limit and
// input; false when the checkpoint cannot wait or the limit is not a frame count. A limit is a
// word past the most the checkpoint takes, so a text that looks like a number stays a text.
bool ReadWait(Line& line)
{
    const auto* check = line.words.empty() ? nullptr : FindCommand(line.words[0]);
    if (check == nullptr || !check->waits) {
        return false;
    }
    // From here on the line bears the checkpoint's name, so ReadFrameLine finds the checkpoint's
    // row and applies its word count and argument check.
    line.command = check->name;
    line.words.erase(line.words.begin());
    // The "pressing" pair stands last and has to go before the limit is looked for. "wait text
    // Hello 300 pressing X" leaves Hello and 300 here; "text" takes one word, so 300 is the limit.
    if (line.words.size() >= 2 && line.words[line.words.size() - 2] == "pressing") {
        line.waitPressing = line.words.back();
        line.words.resize(line.words.size() - 2);
    }
    line.waitFrames = Script::kDefaultWaitFrames;
    // Only a word past maxWords is a limit: "wait text 300" looks for the text 300 with the
    // default limit. "saved" takes up to three words, so its limit can only be the fourth.
    if (line.words.size() == check->maxWords + 1) {
        line.waitFrames = ParseFrame(line.words.back());
        line.words.pop_back();
    }
    // A limit that is no number and a limit of 0 both fail here.
    return line.waitFrames.value_or(0) > 0;
}

// A frame-stamped line (its first word a frame) read into a line of `script`, which checks
// the frames' order and what the line's arguments need of the script; why not, when it cannot be.
std::variant<Line, std::string> ReadFrameLine(const std::vector<std::string>& words, int number, const Script& script)
{
    // Dereferenced without a test, so callers must have seen ParseFrame accept words[0].
    const int64_t frame = *ParseFrame(words[0]);
    // An equal frame is allowed, so several lines may share one.
    if (frame < 1 || (!script.lines.empty() && frame < script.lines.back().frame)) {
        return "frames start at 1 and never go back";
    }
    if (words.size() < 2) {
        return "a frame needs a command";
    }
    // The values follow the order of Line's members, so a member added or moved there must be
    // matched here. `row` stays null until the command is found.
    Line line{number, frame, words[1], {words.begin() + 2, words.end()}, std::nullopt, {}};
    if (line.command == "wait" && !ReadWait(line)) {
        return "\"wait\" takes a checkpoint (scene, text, no-text, picture, no-picture, sound, count, closed, "
               "no-file or saved) and its arguments, then optionally the most frames to wait (1 or more)";
    }
    const auto* command = FindCommand(line.command);
    if (command == nullptr) {
        return "unknown command \"" + line.command + "\"";
    }
    // Has to come before the argument check, which indexes the words freely.
    if (line.words.size() < command->minWords || line.words.size() > command->maxWords) {
        return "wrong number of arguments for \"" + line.command + "\"";
    }
    line.row = command;
    if (auto problem = command->arguments ? command->arguments(line, script) : ""; !problem.empty()) {
        return problem;
    }
    return line;
}

}  // namespace

// The difficulty must be a single digit, so "2" gives 2, while "4", "02" and an empty word give
// nothing.
std::optional<ScriptStage> ParseStage(const std::string& key, const std::string& difficulty)
{
    const auto stage = StageKeyText::Parse(key);
    if (!stage || difficulty.size() != 1 || difficulty[0] < '0' || difficulty[0] > '3') {
        return std::nullopt;
    }
    return ScriptStage{stage->route, stage->chapter, difficulty[0] - '0'};
}

// Reads through `row`, as do the three methods below, so it needs a line that ReadFrameLine made,
// not a default one.
bool Line::IsCheck() const
{
    return row->look != nullptr;
}

bool Line::NeedsRunningGame() const
{
    return row->needsRunningGame;
}

// `give` is null in a checkpoint's row, and `look` in an input's, so ask IsCheck before choosing
// between Give and Look.
std::string Line::Give(InputHandlers& inputs) const
{
    return (inputs.*row->give)(*this);
}

std::string Line::Look(CheckHandlers& checks) const
{
    return (checks.*row->look)(*this);
}

std::optional<Script> Script::Parse(const std::string& text, const std::string& path)
{
    Script script;
    script.path = path;
    std::istringstream in(text);
    std::string raw;
    int number = 0;
    // Captures `number` by reference, so the message names the line being read at the time of the
    // call.
    const auto fail = [&](const std::string& message) {
        std::fprintf(stderr, "playscript: %s:%d: %s\n", path.c_str(), number, message.c_str());
        return std::nullopt;
    };
    while (std::getline(in, raw)) {
        // Counted before blank lines and comments are skipped, to match the line numbers an editor
        // shows.
        ++number;
        const auto words = SplitWords(raw);
        if (!words) {
            return fail("a quoted text is not closed");
        }
        // Only a first word that starts with '#' makes a comment; later in a line '#' is ordinary
        // text.
        if (words->empty() || (*words)[0].starts_with('#')) {
            continue;
        }
        if (!ParseFrame((*words)[0])) {
            // Once a frame-stamped line is in, the || keeps ReadSetting from being called, so no
            // setting can change under lines already checked against it.
            if (!script.lines.empty() || !ReadSetting(*words, script)) {
                return fail(
                    "expected a frame number, or a \"start\", \"save\", \"realtime\", \"stages damaged\", \"layout "
                    "damaged\", \"gamepad\" or \"roomservice\" line before the first frame");
            }
            continue;
        }
        // `script` still ends with the previous line, whose frame this one is compared with.
        auto line = ReadFrameLine(*words, number, script);
        if (const auto* problem = std::get_if<std::string>(&line)) {
            return fail(*problem);
        }
        script.lines.push_back(std::get<Line>(std::move(line)));
    }
    return script;
}

std::optional<Line> Script::ReadLine(const std::string& text) const
{
    // A position after the script's lines, not a line of the file; the messages below therefore
    // quote the text instead.
    const int number = static_cast<int>(lines.size()) + 1;
    const auto words = SplitWords(text);
    // The conditions guard ReadFrameLine's unchecked use of the first word. An unclosed quote, an
    // empty text and a missing frame share one message.
    auto line = words && !words->empty() && ParseFrame((*words)[0])
                    ? ReadFrameLine(*words, number, *this)
                    : std::variant<Line, std::string>("expected a frame number and a command");
    if (const auto* problem = std::get_if<std::string>(&line)) {
        std::fprintf(stderr, "playscript: %s: \"%s\": %s\n", path.c_str(), text.c_str(), problem->c_str());
        return std::nullopt;
    }
    return std::get<Line>(std::move(line));
}

std::optional<Script> Script::Load(const std::filesystem::path& path)
{
    const FileContent file = ReadFile(path.string());
    if (file.status != FileContent::Status::Read) {
        std::fprintf(stderr, "playscript: cannot read %s%s%s\n", path.string().c_str(), file.problem.empty() ? "" : ": ",
                     file.problem.c_str());
        return std::nullopt;
    }
    return Parse(std::string(file.bytes.begin(), file.bytes.end()), path.string());
}

}  // namespace PlayScript
