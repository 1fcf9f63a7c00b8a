#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace DemoData {

// Takes typed values one by one from the fields of a source line and remembers the first problem.
class SourceFields {
public:
    explicit SourceFields(std::vector<std::string> fields, size_t first = 0)
        : fields_(std::move(fields)), next_(first)
    {
    }

    int32_t Int();
    float Float();
    std::string Word();
    std::u16string Text();  // UTF-8 in the source, UTF-16 in the game's files

    bool AtEnd() const { return next_ >= fields_.size(); }
    size_t Left() const { return AtEnd() ? 0 : fields_.size() - next_; }
    // True when every field was taken as a value of its type.
    bool Ok() const { return error_.empty() && AtEnd(); }
    std::string Error() const { return error_.empty() ? "unexpected fields at the end" : error_; }

private:
    const std::string* Take();
    template <class T>
    T Number(const char* what);

    std::vector<std::string> fields_;
    size_t next_;
    std::string error_;
};

}  // namespace DemoData
