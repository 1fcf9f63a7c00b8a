#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The command line of a tool: "--help", options ("--name" or "--name VALUE") and words in order.
// Each getter notes the first mistake it meets; Finish then tells whether the tool goes on.
//
//     ToolArguments args(argc, argv, "[data-dir] [stage]", "Plays a stage headless.");
//     const int32_t frames = args.Integer("--frames", 1, 1'000'000, -1);
//     const auto words = args.Words(0, 2);
//     if (const auto exit = args.Finish()) return *exit;
class ToolArguments {
public:
    // `usage` follows the tool's name on the usage line; `about` says what the tool does.
    ToolArguments(int argc, char** argv, std::string usage, std::string about);

    // Takes "--name"; true when it was given.
    bool Flag(const std::string& name);
    // Takes "--name VALUE"; nothing when the option is absent (an option without its value is a
    // mistake).
    std::optional<std::string> Value(const std::string& name);
    // Takes "--name N" with N a whole number from min to max; `absent` when not given.
    int32_t Integer(const std::string& name, int32_t min, int32_t max, int32_t absent);

    // The words after the options were taken: between min and max of them. An option that no
    // getter took ("--x", "-x") is a mistake; "-1" is a word.
    std::vector<std::string> Words(size_t min, size_t max);
    // A word as a whole number from min to max; `what` names it in the mistake.
    int32_t Number(const std::string& word, const std::string& what, int32_t min, int32_t max);
    // A stage key: a capital route letter and a chapter of two digits, 01 to 99 ("F02").
    std::optional<std::pair<char16_t, int32_t>> Stage(const std::string& word);

    // Notes a mistake the tool found itself (the first one counts).
    void Mistake(const std::string& text);

    // Nothing when the tool goes on. After "--help" the usage went to standard output and the exit
    // code is 0; after a mistake, the mistake and the usage went to standard error and it is 2.
    std::optional<int> Finish();

    static constexpr int kMistakeExitCode = 2;

private:
    std::string UsageLine() const;

    std::string tool_;
    std::string usage_;
    std::string about_;
    std::vector<std::string> left_;
    bool help_ = false;
    std::string mistake_;
};
