#pragma once

#include <string>

#include "cloud/platform/U16Format.h"

namespace Cloud::Common {

class BaseListener;
class JString;

// Log levels: a logger prints a call whose level is at most its own.
namespace DebugLevel {
inline constexpr int Fatal = 0;
inline constexpr int Error = 1;
inline constexpr int Warning = 2;
inline constexpr int Info = 3;
inline constexpr int Debug = 4;
}  // namespace DebugLevel

// Turns a log call into one line, "<time stamp> <level> <file> <function> line: <n> - <message>",
// and hands it to its listener. Without a listener, or above its level, a call formats nothing.
class Logger {
public:
    explicit Logger(int level = DebugLevel::Warning) : level_(level) {}

    void setListener(BaseListener* listener) { listener_ = listener; }
    BaseListener* getListener() const { return listener_; }
    int getDebugOutputLevel() const { return level_; }
    void setDebugOutputLevel(int level) { level_ = level; }

    bool passes(int level) const { return listener_ != nullptr && level <= level_; }

    // `format` is a printf format of UTF-16 text (see Platform::format).
    template <typename... Arguments>
    void log(int level, const char* file, const char* function, bool printBrackets, unsigned line, const char16_t* format,
             const Arguments&... arguments) const
    {
        if (passes(level)) {
            deliver(level, file, function, printBrackets, line, Platform::format(format, arguments...));
        }
    }

    // The text of a level in the line: "FATAL" ... "DEBUG", or "UNKNOWN".
    static const char16_t* levelName(int level);
    // The file's name without its folders (either separator), unless the only separator leads.
    static std::u16string filePart(const char* file);
    // "Cloud::Common::Object::toString" from a compiler's pretty function name.
    static std::string functionName(const char* prettyFunction);

private:
    void deliver(int level, const char* file, const char* function, bool printBrackets, unsigned line,
                 const std::u16string& message) const;

    int level_;
    BaseListener* listener_ = nullptr;
};

// The logger of the common classes (vector indexes, value printing, custom types, serialisation):
// level WARNING and no listener unless the program gives it one.
Logger& commonLogger();

}  // namespace Cloud::Common

// Logs through `logger` with this source file, the enclosing function's qualified name and line.
#define CLOUD_LOG(logger, level, ...)                                                                          \
    do {                                                                                                       \
        if ((logger).passes(level)) {                                                                          \
            (logger).log((level), __FILE__, ::Cloud::Common::Logger::functionName(__PRETTY_FUNCTION__).c_str(), \
                         true, __LINE__, __VA_ARGS__);                                                         \
        }                                                                                                      \
    } while (false)
