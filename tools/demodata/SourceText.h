#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The readable demo sources: UTF-8 text, one record a line; blank lines and lines starting with
// '#' are comments.
namespace DemoData {

struct SourceLine {
    int number;
    std::string text;
};

class SourceFile {
public:
    // Nothing (after a message) when the file cannot be read.
    static std::optional<SourceFile> Open(const std::filesystem::path& path);

    const std::vector<SourceLine>& Lines() const { return lines_; }
    // Prints "path:line: message" on standard error and returns false, for `return Fail(...)`.
    bool Fail(const SourceLine& line, const std::string& message) const;

private:
    std::filesystem::path path_;
    std::vector<SourceLine> lines_;
};

// Prints "demodata: message" on standard error and returns false, for `return Report(...)`.
bool Report(const std::string& message);

// The records of a source whose fields are words: each line split at white space. A file that
// cannot be read gives no records (after the message).
std::vector<std::vector<std::string>> SourceRecords(const std::filesystem::path& path);

// The first word of the text and the rest after the spaces that follow it.
std::pair<std::string_view, std::string_view> SplitFirstWord(std::string_view text);
std::vector<std::string_view> SplitWords(std::string_view text);
// UTF-8 to an engine string; "\n" stands for a line break and "\\" for a backslash.
std::u16string ToText(std::string_view utf8);
std::optional<int32_t> ToInt(std::string_view word);
std::optional<float> ToFloat(std::string_view word);

}  // namespace DemoData
