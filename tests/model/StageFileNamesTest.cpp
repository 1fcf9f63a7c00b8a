/*
 * Checks how packed stage ids and names taken from data become relative file names. An id yields a
 * short key such as F05 and two stage paths that carry it, while an id or name that breaks the
 * rules must yield an empty result instead of a path. Conversation names follow a stricter rule
 * than general asset names, which may contain folders.
 */
#include <gtest/gtest.h>

#include "model/common/DataFileNames.h"

namespace KwM::Game::Common {
namespace {

// Packs the route above bit 16, the chapter into bits 8 to 15 and the difficulty into the low
// byte, so F, 1, 2 gives 0x460102. Nothing is masked: a chapter above 255 would spill into the
// route.
constexpr uint32_t StageIdOf(char16_t route, uint32_t chapter, uint32_t difficulty)
{
    return static_cast<uint32_t>(route) << 16 | chapter << 8 | difficulty;
}

TEST(StageFileNamesTest, KeyTextIsRouteAndTwoDigitChapter)
{
    EXPECT_EQ(DataFileNames::StageKeyText(StageIdOf(u'F', 1, 2)), u"F01");
    EXPECT_EQ(DataFileNames::StageKeyText(StageIdOf(u'F', 12, 0)), u"F12");
    EXPECT_EQ(DataFileNames::StageKeyText(StageIdOf(u'T', 99, 3)), u"T99");
    // Every difficulty of a chapter reads the same file.
    EXPECT_EQ(DataFileNames::StageFiles(StageIdOf(u'F', 5, 2)),
              (std::vector<std::string>{"Stage/StageF05.dat", "Stage/StageF05_Prop.dat"}));
    EXPECT_EQ(DataFileNames::StageFiles(StageIdOf(u'F', 5, 0)), DataFileNames::StageFiles(StageIdOf(u'F', 5, 3)));
}

TEST(StageFileNamesTest, IdsFromOutsideNeverFormOtherNames)
{
    // A route that is not a capital letter or a chapter beyond two digits forms no name at all.
    for (const uint32_t id : {StageIdOf(0, 1, 0), StageIdOf(u'f', 1, 0), StageIdOf(u'.', 1, 0), StageIdOf(u'/', 1, 0),
                              StageIdOf(u'F', 100, 0), StageIdOf(u'F', 255, 0), 0xffffffffu}) {
        EXPECT_TRUE(DataFileNames::StageKeyText(id).empty()) << std::hex << id;
        EXPECT_TRUE(DataFileNames::StageFiles(id).empty()) << std::hex << id;
    }
}

TEST(StageFileNamesTest, ConversationFileByLanguage)
{
    EXPECT_EQ(DataFileNames::ConversationFile(u"F01_0", 0), "Conversation/F01_0.dat");
    EXPECT_EQ(DataFileNames::ConversationFile(u"F01_0", 1), "Conversation/F01_0.dat");
    EXPECT_EQ(DataFileNames::ConversationFile(u"F01_0", 2), "Conversation/ZHTW/F01_0.dat");
    EXPECT_EQ(DataFileNames::ConversationFile(u"序章", 0), "Conversation/序章.dat");
}

TEST(StageFileNamesTest, ConversationNamesCannotLeaveTheirFolder)
{
    // The last name needs its explicit length of 8; read as a plain literal it would end at the
    // null and lose the part under test.
    const std::u16string names[] = {u"", u"..", u"../Config", u"ZHTW/F01", u"a\\b", u"/abs", u"x..y",
                                    std::u16string(u"F01\0.png", 8)};
    for (const auto& name : names) {
        EXPECT_FALSE(DataFileNames::IsConversationName(name));
        EXPECT_TRUE(DataFileNames::ConversationFile(name, 2).empty());
    }
}

TEST(StageFileNamesTest, PackageRelativeAssetNames)
{
    EXPECT_TRUE(DataFileNames::IsPackageRelative(u"Conversation/Face/Tavel_01"));
    EXPECT_TRUE(DataFileNames::IsPackageRelative(u"PING"));
    // Two dots inside a longer folder name are accepted here; only a path part that is exactly two
    // dots is refused.
    EXPECT_TRUE(DataFileNames::IsPackageRelative(u"a..b/c"));
    EXPECT_TRUE(DataFileNames::IsPackageRelative(u""));
    EXPECT_FALSE(DataFileNames::IsPackageRelative(u".."));
    EXPECT_FALSE(DataFileNames::IsPackageRelative(u"Face/../../etc"));
    EXPECT_FALSE(DataFileNames::IsPackageRelative(u"Face\\..\\x"));
    EXPECT_FALSE(DataFileNames::IsPackageRelative(u"/etc/passwd"));
    EXPECT_FALSE(DataFileNames::IsPackageRelative(std::u16string(u"a\0", 2)));
}

}  // namespace
}  // namespace KwM::Game::Common
