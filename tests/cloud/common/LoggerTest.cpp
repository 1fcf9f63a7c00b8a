/*
 * Checks which lines a Logger passes to its listener and how they are laid out, and the helpers
 * that shorten file and function names and format the time. LogCapture attaches itself when built
 * and detaches when destroyed, so it must live across the log calls and end before its logger
 * does.
 */
#include "cloud/common/Logger.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "cloud/common/LogCapture.h"
#include "cloud/platform/LocalTime.h"

namespace Cloud::Common {
namespace {

TEST(LoggerTest, PrintsOnlyLevelsUpToItsOwnAndOnlyWithAListener)
{
    Logger logger(DebugLevel::Warning);
    // No listener is attached yet, so this line is dropped, not stored for the capture that
    // follows.
    logger.log(DebugLevel::Error, "f", "g", true, 1, u"unheard");
    LogCapture capture(logger);
    for (int level : {DebugLevel::Fatal, DebugLevel::Error, DebugLevel::Warning, DebugLevel::Info, DebugLevel::Debug}) {
        logger.log(level, "f", "g", true, 1, u"level %d", level);
    }
    EXPECT_EQ(capture.levels, (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(capture.contains("FATAL"));
    EXPECT_FALSE(capture.contains("INFO"));
    logger.setDebugOutputLevel(DebugLevel::Debug);
    logger.log(DebugLevel::Debug, "f", "g", true, 1, u"now heard");
    EXPECT_TRUE(capture.contains("now heard"));
}

TEST(LoggerTest, ALineHasItsColumns)
{
    Logger logger(DebugLevel::Debug);
    LogCapture capture(logger);
    logger.log(DebugLevel::Error, "Common/inc/JVector.h", "Cloud::Common::JVector::verifyIndex", true, 566, u"JVector: %ls",
               u"Index Out Of Bounds");
    ASSERT_EQ(capture.lines.size(), 1u);
    // The function name with its brackets takes 37 characters and 23 blanks fill its column to 60.
    const std::string expected = " ERROR   JVector.h" + std::string(22, ' ') + "Cloud::Common::JVector::verifyIndex()" +
                                 std::string(23, ' ') + " line:   566 - JVector: Index Out Of Bounds";
    // The time stamp takes the first 23 characters and changes with each run, so it is only
    // matched against a pattern.
    EXPECT_EQ(capture.lines[0].substr(23), expected);
    EXPECT_TRUE(std::regex_match(capture.lines[0].substr(0, 23), std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d,\d{3})")));

    logger.setDebugOutputLevel(7);
    // Level 7 passes because the output level was raised to it. The false argument leaves out the
    // brackets, so 59 blanks follow the one-letter name.
    logger.log(7, "f", "g", false, 1, u"odd");
    EXPECT_EQ(capture.lines[1].substr(23, 9), " UNKNOWN ");
    EXPECT_NE(capture.lines[1].find(" g" + std::string(59, ' ') + " line:"), std::string::npos);

    const std::string longName(70, 'n');
    // A name wider than its column is neither cut nor padded; the rest of the line moves right.
    logger.log(DebugLevel::Error, "f", longName.c_str(), true, 1, u"m");
    EXPECT_NE(capture.lines[2].find(longName + "() line:"), std::string::npos);
}

TEST(LoggerTest, TheFilePartDropsFolders)
{
    // Both kinds of slash separate folders and the last one counts, but a slash at index 0 alone
    // is kept as part of the name.
    const struct {
        const char* file;
        const char16_t* part;
    } cases[] = {{"src/Internal/EnetPeer.cpp", u"EnetPeer.cpp"},
                 {"src\\Internal\\EnetPeer.cpp", u"EnetPeer.cpp"},
                 {"EnetPeer.cpp", u"EnetPeer.cpp"},
                 {"/EnetPeer.cpp", u"/EnetPeer.cpp"},
                 {"/a\\b.cpp", u"b.cpp"}};
    for (const auto& c : cases) {
        EXPECT_EQ(Logger::filePart(c.file), c.part) << c.file;
    }
}

TEST(LoggerTest, TheMacroNamesTheFunctionWithoutItsSignature)
{
    EXPECT_EQ(Logger::functionName("bool Cloud::Common::JVector<T>::verifyIndex(unsigned int) const [with T = int]"),
              "Cloud::Common::JVector<T>::verifyIndex");
    EXPECT_EQ(Logger::functionName("Cloud::Common::JString::JString(const char*)"), "Cloud::Common::JString::JString");
    // The blank inside the angle brackets must not be taken for the end of the return type.
    EXPECT_EQ(Logger::functionName("std::map<int, int> f(int)"), "f");
}

TEST(LoggerTest, TheTimeStampHasMilliseconds)
{
    const auto when = std::chrono::system_clock::time_point(std::chrono::milliseconds(1467666189042));
    const std::string stamp = Platform::localTimeStamp(when);
    EXPECT_EQ(stamp.size(), 23u);
    // Only seconds and milliseconds are compared, since the hour and minute depend on the local
    // time zone.
    EXPECT_EQ(stamp.substr(16), ":09,042");
}

}  // namespace
}  // namespace Cloud::Common
