#pragma once

#include <string>
#include <vector>

#include "cloud/common/BaseListener.h"
#include "cloud/common/JString.h"
#include "cloud/common/Logger.h"
#include "cloud/common/UTF8String.h"

namespace Cloud::Common {

// Collects the lines a logger hands to its listener, as UTF-8; while it lives it listens to the
// common logger unless given another.
class LogCapture : public BaseListener {
public:
    explicit LogCapture(Logger& logger = commonLogger()) : logger_(logger) { logger_.setListener(this); }
    ~LogCapture() override { logger_.setListener(nullptr); }

    void debugReturn(int level, const JString& line) override
    {
        levels.push_back(level);
        lines.emplace_back(UTF8String(line).cstr());
    }

    bool contains(const std::string& text) const
    {
        for (const std::string& line : lines) {
            if (line.find(text) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    std::vector<int> levels;
    std::vector<std::string> lines;

private:
    Logger& logger_;
};

}  // namespace Cloud::Common
