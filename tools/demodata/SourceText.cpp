/*
 * Loads the readable sources and splits and converts their text. SourceFile::Open keeps the lines
 * that carry content with their original numbers, which Fail prints. SourceRecords joins Open and
 * SplitWords for sources made of plain words.
 */
#include "SourceText.h"

#include <charconv>
#include <cstdio>
#include <fstream>

#include "base/TextConversion.h"

namespace DemoData {

std::optional<SourceFile> SourceFile::Open(const std::filesystem::path& path)
{
    std::ifstream in(path);
    if (!in) {
        std::fprintf(stderr, "demodata: cannot read %s\n", path.string().c_str());
        return std::nullopt;
    }
    SourceFile file;
    file.path_ = path;
    std::string text;
    for (int number = 1; std::getline(in, text); ++number) {
        if (!text.empty() && text.back() == '\r') {
            text.pop_back();
        }
        // Only a '#' in the very first column makes a comment; one after spaces starts a record.
        if (!text.empty() && text.front() != '#' && text.find_first_not_of(" \t") != std::string::npos) {
            file.lines_.push_back({number, text});
        }
    }
    return file;
}

bool SourceFile::Fail(const SourceLine& line, const std::string& message) const
{
    std::fprintf(stderr, "%s:%d: %s\n", path_.string().c_str(), line.number, message.c_str());
    return false;
}

// Both results are views into the caller's text, which must outlive them. "  a  b c" gives "a" and
// "b c"; a blank text gives two empty views.
std::pair<std::string_view, std::string_view> SplitFirstWord(std::string_view text)
{
    const auto start = text.find_first_not_of(" \t");
    if (start == std::string_view::npos) {
        return {};
    }
    text.remove_prefix(start);
    // With no blank left the search gives npos, which min turns into the end of the text.
    const auto end = std::min(text.find_first_of(" \t"), text.size());
    auto rest = text.substr(end);
    rest.remove_prefix(std::min(rest.find_first_not_of(" \t"), rest.size()));
    return {text.substr(0, end), rest};
}

std::vector<std::string_view> SplitWords(std::string_view text)
{
    std::vector<std::string_view> words;
    for (auto [word, rest] = SplitFirstWord(text); !word.empty(); std::tie(word, rest) = SplitFirstWord(rest)) {
        words.push_back(word);
    }
    return words;
}

std::u16string ToText(std::string_view utf8)
{
    std::string unescaped;
    for (size_t i = 0; i < utf8.size(); ++i) {
        // Escapes are resolved in one pass, so two backslashes followed by n give a backslash and
        // an n, not a line break. Any other backslash stays as it is.
        if (utf8[i] == '\\' && i + 1 < utf8.size() && (utf8[i + 1] == 'n' || utf8[i + 1] == '\\')) {
            unescaped += utf8[++i] == 'n' ? '\n' : '\\';
        } else {
            unescaped += utf8[i];
        }
    }
    return RTS::AStringFromCString(unescaped.c_str());
}

template <typename T>
std::optional<T> ParseWhole(std::string_view word)
{
    T value{};
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    // The whole word must be used up: "12x" and an empty word both give nothing.
    if (error != std::errc() || end != word.data() + word.size()) {
        return std::nullopt;
    }
    return value;
}

std::optional<int32_t> ToInt(std::string_view word) { return ParseWhole<int32_t>(word); }
std::optional<float> ToFloat(std::string_view word) { return ParseWhole<float>(word); }

bool Report(const std::string& message)
{
    std::fprintf(stderr, "demodata: %s\n", message.c_str());
    return false;
}

std::vector<std::vector<std::string>> SourceRecords(const std::filesystem::path& path)
{
    std::vector<std::vector<std::string>> records;
    if (const auto file = SourceFile::Open(path)) {
        for (const auto& line : file->Lines()) {
            std::vector<std::string> record;
            for (std::string_view word : SplitWords(line.text)) {
                record.emplace_back(word);
            }
            // Open drops blank lines, so every record has at least one word and callers can read
            // record[0].
            records.push_back(std::move(record));
        }
    }
    return records;
}

}  // namespace DemoData
