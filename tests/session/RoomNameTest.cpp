/*
 * Checks the text form of a room name: five comma-separated fields, the fourth a number and the
 * last an optional password hash. Names made with a random id are matched against a pattern, while
 * joining given fields and hashing a password are compared with exact results.
 */
#include <gtest/gtest.h>

#include <regex>

#include "base/TextConversion.h"
#include "session/network/RoomName.h"

namespace Network {
namespace {

// Keeps only the byte count the conversion returns, so the buffer's own size does not matter.
std::string Narrow(const std::u16string& text)
{
    std::vector<uint8_t> bytes;
    const size_t length = RTS::Utf16ToUtf8(text, bytes);
    return std::string(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length));
}

TEST(RoomName, NewNameCarriesASmallRandomIdAndAlwaysTheLastComma)
{
    // The whole name must match, so the comma before an absent hash is required. The id has no
    // leading zeros, but four digits would admit 9999, hence the separate bound of 4095.
    const std::regex pattern("n,k,v,(0|[1-9][0-9]{0,3}),(w?)");
    for (int i = 0; i < 200; ++i) {
        std::smatch match;
        const std::string plain = Narrow(MakeRoomName(u"n", u"k", u"v"));
        ASSERT_TRUE(std::regex_match(plain, match, pattern)) << plain;
        EXPECT_LE(std::stoi(match[1]), 4095);
        EXPECT_TRUE(match[2].str().empty());
        const std::string withHash = Narrow(MakeRoomName(u"n", u"k", u"v", u"w"));
        ASSERT_TRUE(std::regex_match(withHash, match, pattern)) << withHash;
        EXPECT_EQ(match[2], "w");
    }
}

TEST(RoomName, ListedRoomFieldsJoinBackIntoItsName)
{
    EXPECT_EQ(JoinRoomFields(u"n", u"k", u"v", u"17"), u"n,k,v,17,");
    EXPECT_EQ(JoinRoomFields(u"n", u"k", u"v", u"17", u"h"), u"n,k,v,17,h");
    // The comma inside the first field is not escaped, so this name holds five commas instead of
    // four.
    EXPECT_EQ(JoinRoomFields(u"a,b", u"", u"v", u"0"), u"a,b,,v,0,");  // fields are copied as they are
}

// The hash covers the password's UTF-8 bytes only, without a terminating 0 byte.
TEST(RoomName, PasswordHashIsTheLowerCaseSha256OfItsUtf8Bytes)
{
    EXPECT_EQ(HashRoomPassword(u""), u"e3b021cf675f0899c37facfd21ee4521f41936ef885fcc8988be15649731e707");
    EXPECT_EQ(HashRoomPassword(u"abc"), u"ba7636373b41d9e2f21ad155e806639ad2ece9a3b7841b1c721466f4d865d212");
    // "あ" is E3 81 82 in UTF-8.
    EXPECT_EQ(HashRoomPassword(u"\u3042"), u"dc5ebfbe7f70476a521c2559c30be2b5db5b76e48e5cee982a939a7f59d1537f");
}

}  // namespace
}  // namespace Network
