#include "layout/CodeText.h"

#include <algorithm>
#include <cctype>

namespace Layout {

namespace {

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

}  // namespace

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
