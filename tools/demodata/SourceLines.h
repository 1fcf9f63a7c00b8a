#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace DemoData {

// The lines of a readable source file, for the parsers of the demo data: each line with its number,
// so that a parser can say where a source is wrong.
class SourceLines {
public:
    struct Line {
        int number;
        std::string text;  // without the line end and surrounding blanks
    };

    // False when the file cannot be read.
    bool Read(const std::filesystem::path& path);

    const std::vector<Line>& Lines() const { return lines_; }
    const std::string& Path() const { return path_; }

    // "path:line: message"
    std::string Where(const Line& line, const std::string& message) const;

    // Blank-separated words of a line.
    static std::vector<std::string> Words(const std::string& text);
    // Fields separated by `separator`, blanks around each field removed.
    static std::vector<std::string> Fields(const std::string& text, char separator);
    static std::string Trim(const std::string& text);

private:
    std::string path_;
    std::vector<Line> lines_;
};

}  // namespace DemoData
