/*
 * Parses a command line by elimination. The constructor copies the arguments into one list, the
 * option getters remove what they recognise, and Words judges what remains, so options must be
 * taken before Words is called. Getters don't stop on bad input: they record it through Mistake
 * and return a usable filler, so a tool must call Finish before it relies on any result.
 */
#include "ToolArguments.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>

#include "StageKeyText.h"

namespace {

// A lone "-" and negative numbers such as "-1" count as words. The cast is needed because isdigit
// is undefined for negative char values.
bool IsOption(const std::string& word)
{
    return word.size() > 1 && word[0] == '-' && !std::isdigit(static_cast<unsigned char>(word[1]));
}

}  // namespace

ToolArguments::ToolArguments(int argc, char** argv, std::string usage, std::string about)
    : usage_(std::move(usage)), about_(std::move(about))
{
    const std::string path = argc > 0 ? argv[0] : "tool";
    // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, which keeps the whole
    // name.
    tool_ = path.substr(path.find_last_of('/') + 1);
    for (int i = 1; i < argc; ++i) {
        left_.emplace_back(argv[i]);
    }
    // Both are taken out of the arguments, whichever was given.
    const bool longForm = Flag("--help");
    const bool shortForm = Flag("-h");
    help_ = longForm || shortForm;
}

bool ToolArguments::Flag(const std::string& name)
{
    const auto found = std::find(left_.begin(), left_.end(), name);
    if (found == left_.end()) return false;
    // Removes the first match only; a repeated option stays behind and Words reports it as
    // unknown.
    left_.erase(found);
    return true;
}

std::optional<std::string> ToolArguments::Value(const std::string& name)
{
    const auto found = std::find(left_.begin(), left_.end(), name);
    if (found == left_.end()) return std::nullopt;
    if (found + 1 == left_.end()) {
        Mistake(name + " needs a value");
        left_.erase(found);
        return std::nullopt;
    }
    // Copied before the erase destroys it. The next word is taken whatever it looks like, so "-1"
    // can be a value.
    std::string value = *(found + 1);
    left_.erase(found, found + 2);
    return value;
}

int32_t ToolArguments::Integer(const std::string& name, int32_t min, int32_t max, int32_t absent)
{
    const auto value = Value(name);
    return value ? Number(*value, name, min, max) : absent;
}

std::vector<std::string> ToolArguments::Words(size_t min, size_t max)
{
    for (const std::string& word : left_) {
        if (IsOption(word)) Mistake("unknown option " + word);
    }
    if (left_.size() < min) Mistake("too few arguments");
    // left_[max] is the first word too many, and exists because the size is greater than max.
    if (left_.size() > max) Mistake("too many arguments (from \"" + left_[max] + "\" on)");
    return left_;
}

int32_t ToolArguments::Number(const std::string& word, const std::string& what, int32_t min, int32_t max)
{
    int32_t value = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    // from_chars stops at the first character that doesn't fit, so "12x" is caught by the end
    // check, and a number too big for 32 bits by the error.
    if (error != std::errc() || end != word.data() + word.size() || value < min || value > max) {
        Mistake(what + " must be a whole number from " + std::to_string(min) + " to " + std::to_string(max) +
                ", not \"" + word + "\"");
        return min;
    }
    return value;
}

std::optional<std::pair<char16_t, int32_t>> ToolArguments::Stage(const std::string& word)
{
    const auto key = StageKeyText::Parse(word);
    if (!key) {
        Mistake("the stage must be a route letter and a chapter from 01 to 99, like F02, not \"" + word + "\"");
        return std::nullopt;
    }
    return std::pair{key->route, static_cast<int32_t>(key->chapter)};
}

void ToolArguments::Mistake(const std::string& text)
{
    // Later mistakes often follow from the first, so only that one is kept.
    if (mistake_.empty()) mistake_ = text;
}

std::optional<int> ToolArguments::Finish()
{
    // Help wins over any mistake noted.
    if (help_) {
        std::printf("%s\n%s\n", UsageLine().c_str(), about_.c_str());
        return 0;
    }
    if (mistake_.empty()) return std::nullopt;
    std::fprintf(stderr, "%s: %s\n%s\n(%s --help tells more)\n", tool_.c_str(), mistake_.c_str(), UsageLine().c_str(),
                 tool_.c_str());
    return kMistakeExitCode;
}

std::string ToolArguments::UsageLine() const { return "usage: " + tool_ + (usage_.empty() ? "" : " " + usage_); }
