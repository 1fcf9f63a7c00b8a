#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace DemoData {

// The records of a readable source: one a line, fields split at white space; blank lines and lines
// starting with "#" are skipped.
inline std::vector<std::vector<std::string>> SourceLines(const std::filesystem::path& file)
{
    std::vector<std::vector<std::string>> records;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::vector<std::string> record;
        for (std::string field; fields >> field;) {
            record.push_back(field);
        }
        if (!record.empty() && record[0][0] != '#') {
            records.push_back(std::move(record));
        }
    }
    return records;
}

}  // namespace DemoData
