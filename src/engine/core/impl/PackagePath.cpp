#include "engine/core/impl/PackagePath.h"

namespace eng::core {

std::optional<std::string> PackagePathKey(std::string_view utf8Path)
{
    std::string key;
    key.reserve(utf8Path.size());
    size_t start = 0;
    while (start <= utf8Path.size()) {
        size_t end = start;
        while (end < utf8Path.size() && utf8Path[end] != '/' && utf8Path[end] != '\\') {
            ++end;
        }
        const std::string_view part = utf8Path.substr(start, end - start);
        if (part == "..") {
            return std::nullopt;
        }
        if (!part.empty() && part != ".") {
            if (!key.empty()) {
                key += '/';
            }
            for (const char c : part) {
                if (c == '\0') {
                    return std::nullopt;
                }
                key += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
            }
        }
        start = end + 1;
    }
    if (key.empty()) {
        return std::nullopt;
    }
    return key;
}

}  // namespace eng::core
