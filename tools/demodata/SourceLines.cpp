/*
 * Reads a source file into numbered, trimmed lines and offers helpers to split them. Read replaces
 * the path and lines of an earlier call, and Where uses that path in its messages.
 */
#include "SourceLines.h"

#include <fstream>
#include <sstream>

namespace DemoData {

bool SourceLines::Read(const std::filesystem::path& path)
{
    path_ = path.string();
    lines_.clear();
    std::ifstream in(path);
    if (!in) {
        return false;
    }
    std::string text;
    for (int number = 1; std::getline(in, text); ++number) {
        // Blank lines are kept, and numbers start at 1 as in an editor.
        lines_.push_back({number, Trim(text)});
    }
    return true;
}

std::string SourceLines::Where(const Line& line, const std::string& message) const
{
    return path_ + ":" + std::to_string(line.number) + ": " + message;
}

std::vector<std::string> SourceLines::Words(const std::string& text)
{
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string word; in >> word;) {
        words.push_back(word);
    }
    return words;
}

// Unlike Words, this keeps empty fields: "a,,b" split at commas gives "a", "" and "b", and an
// empty text gives one empty field.
std::vector<std::string> SourceLines::Fields(const std::string& text, char separator)
{
    std::vector<std::string> fields;
    size_t start = 0;
    while (true) {
        const size_t end = text.find(separator, start);
        fields.push_back(Trim(text.substr(start, end == std::string::npos ? std::string::npos : end - start)));
        if (end == std::string::npos) {
            return fields;
        }
        start = end + 1;
    }
}

std::string SourceLines::Trim(const std::string& text)
{
    // The "\r" drops the rest of a Windows line ending.
    const char* blanks = " \t\r\n";
    const size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

}  // namespace DemoData
