#include "layout/RawOperationScan.h"

#include <algorithm>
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
    enum { kCode, kLine, kBlock, kString } state = kCode;
    for (size_t i = 0; i < code.size(); ++i) {
        const char c = code[i];
        const char next = i + 1 < code.size() ? code[i + 1] : '\0';
        switch (state) {
        case kCode:
            if (c == '/' && next == '/')
                state = kLine;
            else if (c == '/' && next == '*')
                state = kBlock;
            else if (c == '"')
                state = kString;
            else
                continue;
            break;
        case kLine:
            if (c == '\n') state = kCode;
            break;
        case kBlock:
            if (c == '*' && next == '/') {
                code[i] = code[i + 1] = ' ';
                ++i;
                state = kCode;
                continue;
            }
            break;
        case kString:
            if (c == '\\') {
                code[i] = ' ';
                if (i + 1 < code.size() && code[i + 1] != '\n') code[++i] = ' ';
                continue;
            }
            if (c == '"') state = kCode;
            break;
        }
        if (code[i] != '\n') code[i] = ' ';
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
