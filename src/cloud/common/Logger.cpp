/*
 * Builds the text of a log line and hands it to the listener. CLOUD_LOG tests the level and
 * shortens the function name, Logger::log formats the message, and deliver joins it with the time
 * stamp, level and file. deliver uses the listener without a null check, so passes must have
 * succeeded first.
 */
#include "cloud/common/Logger.h"

#include <cstring>

#include "cloud/common/BaseListener.h"
#include "cloud/common/JString.h"
#include "cloud/platform/LocalTime.h"

namespace Cloud::Common {

const char16_t* Logger::levelName(int level)
{
    static constexpr const char16_t* kNames[] = {u"FATAL", u"ERROR", u"WARNING", u"INFO", u"DEBUG"};
    return level >= 0 && level < 5 ? kNames[level] : u"UNKNOWN";
}

std::u16string Logger::filePart(const char* file)
{
    const std::string_view path(file);
    size_t separator = path.rfind('/');
    // A slash at index 0 counts as none, so backslashes are tried next; "src/common/a.cpp" gives
    // "a.cpp", while "/a.cpp" stays whole.
    if (separator == std::string_view::npos || separator == 0) {
        separator = path.rfind('\\');
    }
    const std::string_view name = separator == std::string_view::npos || separator == 0 ? path : path.substr(separator + 1);
    return Platform::format(u"%hs", std::string(name).c_str());
}

std::string Logger::functionName(const char* prettyFunction)
{
    // "void Cloud::Common::JVector<T>::verifyIndex(unsigned int) const [with T = int]": the name
    // is what stands before the parameter list, after the return type's last blank outside any
    // template brackets.
    const std::string_view text(prettyFunction);
    size_t end = 0;
    int depth = 0;
    size_t start = 0;
    // Blanks and parentheses inside template brackets are passed over: in "void A<int, B>::f(int)"
    // start ends at 5 and the result is "A<int, B>::f".
    for (; end < text.size() && !(text[end] == '(' && depth == 0); ++end) {
        if (text[end] == '<') {
            ++depth;
        } else if (text[end] == '>') {
            --depth;
        } else if (text[end] == ' ' && depth == 0) {
            start = end + 1;
        }
    }
    return std::string(text.substr(start, end - start));
}

void Logger::deliver(int level, const char* file, const char* function, bool printBrackets, unsigned line,
                     const std::u16string& message) const
{
    const std::u16string functionPart = Platform::format(printBrackets ? u"%hs()" : u"%hs", function);
    const std::string stamp = Platform::localTimeStamp();
    // The widths only pad, so a longer name is printed whole and shifts the rest of its line.
    const std::u16string text = Platform::format(u"%hs %-7ls %-30ls %-60ls line: %5u - %ls", stamp.c_str(), levelName(level),
                                                 filePart(file).c_str(), functionPart.c_str(), line, message.c_str());
    listener_->debugReturn(level, JString(text.c_str(), static_cast<unsigned>(text.size())));
}

Logger& commonLogger()
{
    // Built on the first call, so static initialisers elsewhere can log too.
    static Logger logger(DebugLevel::Warning);
    return logger;
}

}  // namespace Cloud::Common
