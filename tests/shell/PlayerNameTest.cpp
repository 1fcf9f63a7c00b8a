#include <gtest/gtest.h>

#include <fstream>

#include "ShellTestSupport.h"
#include "shell/PlayerName.h"

namespace {

// The name file wins over the account, the account's full name over its user name, and a source
// that leaves nothing usable passes to the next; peers' rules hold for every source.
TEST(PlayerNameTest, TheFirstUsableSourceNamesThePlayer)
{
    ShellTest::ScratchFolder scratch;
    const std::string file = (scratch.Path() / "PlayerName.txt").string();
    struct Case {
        const char* what;
        const char* fileText;  // null: no file
        AccountNames account;
        std::u16string name;
    };
    const std::string sixtyFour(64, 'a');
    const Case cases[] = {
        {"the file's first line", "\xEF\xBB\xBF  ゆき\tみ \r\nsecond line\n", {"Yuki Mori", "yuki"}, u"ゆきみ"},
        {"a file of blanks: the full name", " \u3000 \n", {"Yuki Mori", "yuki"}, u"Yuki Mori"},
        {"no file: the full name", nullptr, {"Yuki Mori", "yuki"}, u"Yuki Mori"},
        {"no full name: the user name", nullptr, {"", "yuki"}, u"yuki"},
        {"nothing usable: the default", "\x01\x02", {" ", ""}, u"名無しの防衛者"},
        {"capped as a room caps names", nullptr, {sixtyFour + "bcd", ""}, std::u16string(64, u'a')},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(file);
        if (c.fileText != nullptr) {
            std::ofstream(file, std::ios::binary) << c.fileText;
        }
        EXPECT_EQ(ChoosePlayerName(file, c.account), c.name) << c.what;
    }
}

}  // namespace
