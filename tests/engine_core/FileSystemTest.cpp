#include <gtest/gtest.h>

#include "CoreTestSupport.h"
#include "engine/core/impl/PackageFileSystem.h"
#include "engine/core/impl/PackagePath.h"
#include "engine/core/impl/PackageWriter.h"

namespace eng::core {
namespace {

using test::Bytes;
using test::TempFolder;

TEST(PackagePathTest, NormalisesAndRefusesEscapes)
{
    const struct {
        const char* path;
        const char* key;  // nullptr: refused
    } cases[] = {
        {"UI/Logo.png", "ui/logo.png"},
        {"Parameter\\Tavel.DAT", "parameter/tavel.dat"},
        {"./a//b/./C", "a/b/c"},
        {"/abs/path", "abs/path"},
        {"Font/\xE6\x97\xA5.aff", "font/\xE6\x97\xA5.aff"},  // non-ASCII left as it is
        {"../secret", nullptr},
        {"a/../../b", nullptr},
        {"", nullptr},
        {"/", nullptr},
    };
    for (const auto& c : cases) {
        const auto key = PackagePathKey(c.path);
        if (c.key == nullptr) {
            EXPECT_FALSE(key.has_value()) << c.path;
        } else {
            ASSERT_TRUE(key.has_value()) << c.path;
            EXPECT_EQ(*key, c.key);
        }
    }
    EXPECT_FALSE(PackagePathKey(std::string_view("a\0b", 3)).has_value());
}

class FileSystemTest : public ::testing::Test {
protected:
    std::u16string Package(const std::string& name, const std::string& password,
                           std::vector<std::pair<std::string, std::vector<uint8_t>>> entries)
    {
        const auto path = folder_.Path() / name;
        EXPECT_TRUE(WritePackage(path.string(), entries, password));
        return ToUtf16(path.string());
    }
    std::string Read(const std::u16string& path)
    {
        auto bytes = files_.ReadAll(path, true);
        return bytes ? std::string(bytes->begin(), bytes->end()) : "<missing>";
    }

    TempFolder folder_;
    PackageFileSystem files_;
};

TEST_F(FileSystemTest, PasswordPackageOpensOnlyWithItsPassword)
{
    const auto locked = Package("Data.pack", "QgPack7", {{"Parameter/Menu.dat", Bytes("menu")}});
    EXPECT_FALSE(files_.AddPackage(locked, u"wrong"));
    EXPECT_FALSE(files_.AddPackage(locked));
    EXPECT_FALSE(files_.Exists(u"Parameter/Menu.dat"));
    ASSERT_TRUE(files_.AddPackage(locked, u"QgPack7"));
    EXPECT_EQ(Read(u"Parameter/Menu.dat"), "menu");
}

TEST_F(FileSystemTest, LooksUpWithoutCaseAndFirstMountWins)
{
    ASSERT_TRUE(files_.AddPackage(Package("Data.pack", "pw", {{"UI/Title.png", Bytes("first")}}), u"pw"));
    ASSERT_TRUE(files_.AddPackage(Package("Data01.pack", "", {{"ui/title.PNG", Bytes("second")}, {"BGM/Logo.ogg", Bytes("logo")}})));
    EXPECT_EQ(Read(u"ui\\TITLE.png"), "first");
    EXPECT_EQ(Read(u"bgm/logo.OGG"), "logo");
    EXPECT_EQ(Read(u"BGM/Missing.ogg"), "<missing>");
    EXPECT_EQ(files_.CreateStaticFile(u"../etc/passwd"), nullptr);

    StaticFile* file = files_.CreateStaticFile(u"BGM/Logo.ogg");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->GetSize(), 4);
    EXPECT_EQ(std::string(file->GetData(), file->GetData() + 4), "logo");
    file->Release();
}

TEST_F(FileSystemTest, MountsFoldersWithoutCase)
{
    folder_.Write("tree/Stage/StageF01.dat", Bytes("stage"));
    folder_.Write("outside.txt", Bytes("secret"));
    ASSERT_TRUE(files_.AddRootDirectory(ToUtf16((folder_.Path() / "tree").string())));
    EXPECT_EQ(Read(u"stage/stagef01.DAT"), "stage");
    EXPECT_TRUE(files_.Exists(u"Stage/StageF01.dat"));
    EXPECT_FALSE(files_.Exists(u"Stage"));
    EXPECT_EQ(Read(u"../outside.txt"), "<missing>");
    EXPECT_FALSE(files_.AddRootDirectory(u"/no/such/folder"));
}

TEST_F(FileSystemTest, DamagedPackagesDoNotMount)
{
    auto zip = folder_.Path() / "damaged.pack";
    WritePackage(zip.string(), {{"a.txt", Bytes("hello hello hello")}}, "");
    auto bytes = std::filesystem::file_size(zip);
    std::filesystem::resize_file(zip, bytes / 2);
    EXPECT_FALSE(files_.AddPackage(ToUtf16(zip.string())));
    EXPECT_FALSE(files_.AddPackage(ToUtf16(folder_.Write("text.pack", Bytes("not a zip")).string())));
    EXPECT_FALSE(files_.AddPackage(u"/no/such.pack"));
}

}  // namespace
}  // namespace eng::core
