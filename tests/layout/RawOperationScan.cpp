#include "layout/RawOperationScan.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

#include "layout/TreeFiles.h"

namespace Layout {

namespace {

bool IsCpp(const std::filesystem::path& path)
{
    const std::string extension = path.extension().string();
    return extension == ".cpp" || extension == ".h";
}

std::string ReadWhole(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

bool IsIdentifierCharacter(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

// Blanks [from, to) but its line ends, so that a finding keeps its line; returns `to`.
size_t BlankUntil(std::string& code, size_t from, size_t to)
{
    for (size_t i = from; i < to; ++i) {
        if (code[i] != '\n') code[i] = ' ';
    }
    return to;
}

size_t LineCommentEnd(const std::string& code, size_t at)
{
    return std::min(code.find('\n', at), code.size());
}

size_t BlockCommentEnd(const std::string& code, size_t at)
{
    const size_t close = code.find("*/", at + 2);
    return close == std::string::npos ? code.size() : close + 2;
}

// A string or character literal from its opening quote: an escaped quote or backslash does not end
// it, and neither does the end of a line of broken code beyond it.
size_t QuotedEnd(const std::string& code, size_t at)
{
    const char quote = code[at];
    for (size_t i = at + 1; i < code.size(); ++i) {
        if (code[i] == '\\')
            ++i;
        else if (code[i] == quote || code[i] == '\n')
            return i + 1;
    }
    return code.size();
}

// A quote inside a number (1'000) separates its digits; one after a name or a prefix (u8'a') opens
// a character.
bool IsDigitSeparator(const std::string& code, size_t at)
{
    size_t start = at;
    while (start > 0 && (IsIdentifierCharacter(code[start - 1]) || code[start - 1] == '.' || code[start - 1] == '\'')) {
        --start;
    }
    return start < at && std::isdigit(static_cast<unsigned char>(code[start])) != 0;
}

// R"x(...)x", with or without an encoding prefix, as long as the R is not the end of a longer name.
bool StartsRawString(const std::string& code, size_t at)
{
    if (at == 0 || code[at - 1] != 'R') return false;
    size_t start = at - 1;
    while (start > 0 && IsIdentifierCharacter(code[start - 1])) --start;
    const std::string prefix = code.substr(start, at - 1 - start);
    return prefix.empty() || prefix == "u8" || prefix == "u" || prefix == "U" || prefix == "L";
}

size_t RawStringEnd(const std::string& code, size_t at)
{
    const size_t open = code.find('(', at);
    if (open == std::string::npos) return code.size();
    const std::string closing = ")" + code.substr(at + 1, open - at - 1) + "\"";
    const size_t close = code.find(closing, open);
    return close == std::string::npos ? code.size() : close + closing.size();
}

// Line by line, and only in the lines that hold the operation's name: a pattern run over a whole
// file, or over every line of the tree, would take minutes.
void FindIn(const std::string& file, const std::string& code, const RawOperation& operation,
            std::vector<std::string>& found)
{
    size_t start = 0;
    for (int line = 1; start < code.size(); ++line) {
        const size_t end = std::min(code.find('\n', start), code.size());
        const std::string text = code.substr(start, end - start);
        if (text.find(operation.name) != std::string::npos) {
            for (auto it = std::sregex_iterator(text.begin(), text.end(), operation.pattern);
                 it != std::sregex_iterator(); ++it) {
                const size_t matchEnd = start + static_cast<size_t>(it->position() + it->length());
                if (!operation.counts || operation.counts(code, matchEnd, *it)) {
                    found.push_back(file + ":" + std::to_string(line) + ": " + operation.name);
                }
            }
        }
        start = end + 1;
    }
}

}  // namespace

RawOperationScan::RawOperationScan(std::filesystem::path top, std::vector<std::string> folders)
    : top_(std::move(top)), folders_(std::move(folders))
{}

std::vector<std::string> RawOperationScan::Find(const std::vector<RawOperation>& operations) const
{
    std::vector<std::string> found;
    for (const std::string& folder : folders_) {
        if (!std::filesystem::is_directory(top_ / folder)) continue;
        for (const std::filesystem::path& path : TreeFiles(top_ / folder, IsCpp)) {
            const std::string file = std::filesystem::relative(path, top_).generic_string();
            const std::string code = CodeOnly(ReadWhole(path));
            for (const RawOperation& operation : operations) {
                if (!operation.owns(file)) FindIn(file, code, operation, found);
            }
        }
    }
    return found;
}

std::string CodeOnly(const std::string& text)
{
    std::string code = text;
    for (size_t i = 0; i < code.size();) {
        const char c = code[i];
        const char next = i + 1 < code.size() ? code[i + 1] : '\0';
        if (c == '/' && next == '/')
            i = BlankUntil(code, i, LineCommentEnd(code, i));
        else if (c == '/' && next == '*')
            i = BlankUntil(code, i, BlockCommentEnd(code, i));
        else if (c == '"' && StartsRawString(code, i))
            i = BlankUntil(code, i, RawStringEnd(code, i));
        else if (c == '"' || (c == '\'' && !IsDigitSeparator(code, i)))
            i = BlankUntil(code, i, QuotedEnd(code, i));
        else
            ++i;
    }
    return code;
}

std::string Lines(const std::vector<std::string>& findings)
{
    std::string text;
    for (const std::string& finding : findings) text += finding + "\n";
    return text;
}

}  // namespace Layout
