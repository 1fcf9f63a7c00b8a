/*
 * Follows a file from the path that is asked for to its bytes: the path becomes a key, the key is
 * looked up in the mounted packages and folders, and the entry is read within size limits. The
 * tests write small packages with WritePackage, damage some of them with ZipSurgery, then mount
 * and read them through PackageFileSystem. A refusal comes back as false, null or an empty
 * optional, with the reason on stderr, which is why many tests capture that stream.
 */
#include <gtest/gtest.h>
#include <zip.h>

#include <random>

#include "CoreTestSupport.h"
#include "StderrCapture.h"
#include "ZipSurgery.h"
#include "engine/core/impl/PackageFileSystem.h"
#include "engine/core/impl/PackagePath.h"
#include "engine/core/impl/PackageWriter.h"
#include "engine/core/impl/ZipPackage.h"

namespace eng::core {
namespace {

using test::Bytes;
using test::TempFolder;

// A key has ASCII letters in lower case, forward slashes, and no empty or "." parts. Paths that
// climb out are refused: "a/../../b" goes down one folder and up two, which ends above the root. A
// path with nothing left in it, such as "/", has no key either.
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
    // The length is given because a plain C string would end at the NUL and be tested as "a",
    // which is a valid path.
    EXPECT_FALSE(PackagePathKey(std::string_view("a\0b", 3)).has_value());
}

// Members are destroyed in reverse order, so `files_` goes before `folder_` removes the packages
// that it has mounted.
class FileSystemTest : public ::testing::Test {
protected:
    std::u16string Package(const std::string& name, const std::string& password,
                           std::vector<std::pair<std::string, std::vector<uint8_t>>> entries)
    {
        const auto path = folder_.Path() / name;
        // EXPECT and not ASSERT, since ASSERT can only be used in a function that returns void.
        EXPECT_TRUE(WritePackage(path.string(), entries, password));
        return ToUtf16(path.string());
    }
    std::string Read(const std::u16string& path)
    {
        auto bytes = files_.ReadAll(path, true);
        // The marker tells a file that cannot be read from one that is empty, which gives "".
        return bytes ? std::string(bytes->begin(), bytes->end()) : "<missing>";
    }

    TempFolder folder_;
    PackageFileSystem files_;
};

TEST_F(FileSystemTest, PasswordPackageOpensOnlyWithItsPassword)
{
    StderrCapture warnings;
    const auto locked = Package("Data.pack", "QgPack7", {{"Parameter/Menu.dat", Bytes("menu")}});
    EXPECT_FALSE(files_.AddPackage(locked, u"wrong"));
    EXPECT_FALSE(files_.AddPackage(locked));
    // Checked between the failed mounts and the good one: a refused package must leave none of its
    // entries visible.
    EXPECT_FALSE(files_.Exists(u"Parameter/Menu.dat"));
    ASSERT_TRUE(files_.AddPackage(locked, u"QgPack7"));
    EXPECT_EQ(Read(u"Parameter/Menu.dat"), "menu");
    EXPECT_TRUE(warnings.Told("wrong password for the package")) << warnings.Said();
}

TEST_F(FileSystemTest, LooksUpWithoutCaseAndFirstMountWins)
{
    StderrCapture warnings;
    ASSERT_TRUE(files_.AddPackage(Package("Data.pack", "pw", {{"UI/Title.png", Bytes("first")}}), u"pw"));
    // Both packages hold an entry with the key "ui/title.png", and the one mounted first answers
    // for it. The logo is in the second package alone, so reading it shows that the lookup goes on
    // to later mounts.
    ASSERT_TRUE(files_.AddPackage(Package("Data01.pack", "", {{"ui/title.PNG", Bytes("second")}, {"BGM/Logo.ogg", Bytes("logo")}})));
    EXPECT_EQ(Read(u"ui\\TITLE.png"), "first");
    EXPECT_EQ(Read(u"bgm/logo.OGG"), "logo");
    EXPECT_EQ(Read(u"BGM/Missing.ogg"), "<missing>");
    EXPECT_EQ(files_.CreateStaticFile(u"../etc/passwd"), nullptr);

    StaticFile* file = files_.CreateStaticFile(u"BGM/Logo.ogg");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->GetSize(), 4);
    EXPECT_EQ(std::string(file->GetData(), file->GetData() + 4), "logo");
    // The caller owns the file it was given and has to release it.
    file->Release();
    EXPECT_TRUE(warnings.Told("engine: no file")) << warnings.Said();
}

TEST_F(FileSystemTest, MountsFoldersWithoutCase)
{
    StderrCapture warnings;
    folder_.Write("tree/Stage/StageF01.dat", Bytes("stage"));
    // This file really exists beside the mounted folder, so the failed read of "../outside.txt"
    // below comes from refusing the path and not from a file that is absent.
    folder_.Write("outside.txt", Bytes("secret"));
    ASSERT_TRUE(files_.AddRootDirectory(ToUtf16((folder_.Path() / "tree").string())));
    EXPECT_EQ(Read(u"stage/stagef01.DAT"), "stage");
    EXPECT_TRUE(files_.Exists(u"Stage/StageF01.dat"));
    // A folder is not a file, even though the path names something on the disk.
    EXPECT_FALSE(files_.Exists(u"Stage"));
    EXPECT_EQ(Read(u"../outside.txt"), "<missing>");
    EXPECT_FALSE(files_.AddRootDirectory(u"/no/such/folder"));
    EXPECT_TRUE(warnings.Told("cannot mount the folder")) << warnings.Said();
}

TEST_F(FileSystemTest, DamagedPackagesDoNotMount)
{
    StderrCapture warnings;
    auto zip = folder_.Path() / "damaged.pack";
    WritePackage(zip.string(), {{"a.txt", Bytes("hello hello hello")}}, "");
    auto bytes = std::filesystem::file_size(zip);
    // A zip keeps its directory at the end, so cutting the file in half takes the directory away
    // and the package cannot be opened at all.
    std::filesystem::resize_file(zip, bytes / 2);
    EXPECT_FALSE(files_.AddPackage(ToUtf16(zip.string())));
    EXPECT_FALSE(files_.AddPackage(ToUtf16(folder_.Write("text.pack", Bytes("not a zip")).string())));
    EXPECT_FALSE(files_.AddPackage(u"/no/such.pack"));
    EXPECT_TRUE(warnings.Told("cannot open the package")) << warnings.Said();
}

// Bytes that do not compress, so that the package stores them as they are.
std::vector<uint8_t> Noise(size_t size)
{
    // The seed is fixed, so each run gets the same bytes and packs them the same way.
    std::mt19937 random(7);
    std::vector<uint8_t> bytes(size);
    for (auto& byte : bytes) byte = static_cast<uint8_t>(random());
    return bytes;
}

std::vector<uint8_t> Repetitive(size_t size)
{
    std::vector<uint8_t> bytes(size);
    // Repeats the nine letters without the terminating NUL, a pattern that deflate shrinks well,
    // so that the package stores the entry deflated.
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>("Parameter"[i % 9]);
    return bytes;
}

// The entry's compression method in the package.
int32_t Method(const std::filesystem::path& package, const char* name)
{
    zip* archive = zip_open(package.c_str(), ZIP_RDONLY, nullptr);
    zip_stat_t stat;
    // A package that does not open or an entry that is not there gives -1, which equals none of
    // the methods that the cases expect.
    const int32_t method = archive != nullptr && zip_stat(archive, name, 0, &stat) == 0 ? stat.comp_method : -1;
    // Closes the archive without writing anything back to the file.
    if (archive != nullptr) zip_discard(archive);
    return method;
}

// One changed byte inside an entry, stored or deflated, plain or encrypted, fails the read of that
// entry (the package's other entries still read) with a message naming package and entry.
TEST_F(FileSystemTest, DamagedEntryFailsItsReadNamingPackageAndEntry)
{
    // Each way of storing is paired with each kind of protection, as damage may be noticed at a
    // different stage in each of the four.
    const struct {
        const char* name;
        const char* password;
        std::vector<uint8_t> content;
        int32_t method;
    } cases[] = {
        {"plain stored", "", Noise(3000), ZIP_CM_STORE},
        {"plain deflated", "", Repetitive(30000), ZIP_CM_DEFLATE},
        {"encrypted stored", "QgPack7", Noise(3000), ZIP_CM_STORE},
        {"encrypted deflated", "QgPack7", Repetitive(30000), ZIP_CM_DEFLATE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto package = folder_.Path() / (std::string(c.name) + ".pack");
        ASSERT_TRUE(WritePackage(package.string(), {{"Parameter/Menu.dat", c.content}, {"Parameter/Other.dat", Bytes("other")}},
                                 c.password));
        // Makes sure that the content led the writer to the method this case is about; otherwise
        // the case would pass while testing another one.
        ASSERT_EQ(Method(package, "Parameter/Menu.dat"), c.method);
        ZipSurgery::FlipEntryByte(package, "Parameter/Menu.dat");

        // Each case has a file system of its own, because the packages share their entry names and
        // in a common one the first mount would answer for all of them.
        PackageFileSystem files;
        // The package still mounts: the changed byte lies in an entry's data, and shows only when
        // that entry is read.
        ASSERT_TRUE(files.AddPackage(ToUtf16(package.string()), ToUtf16(c.password)));
        testing::internal::CaptureStderr();
        EXPECT_FALSE(files.ReadAll(u"Parameter/Menu.dat").has_value());
        const std::string message = testing::internal::GetCapturedStderr();
        EXPECT_NE(message.find("Parameter/Menu.dat"), std::string::npos) << message;
        EXPECT_NE(message.find(package.string()), std::string::npos) << message;
        // "No error" is libzip's text for error code zero; finding it would mean that the message
        // was made from a code that holds no cause.
        EXPECT_EQ(message.find("No error"), std::string::npos) << message;
        EXPECT_EQ(files.ReadAll(u"Parameter/Other.dat"), Bytes("other"));
    }
}

// Stored bytes give at most themselves and deflated ones at most kMaxDeflateRatio times as many.
// The result never passes kMaxFileBytes in these cases, even for 2^40 compressed bytes. A method
// without a bound here, such as bzip2, gives nullopt, which differs from a bound of 0 for an empty
// entry.
TEST(ZipPackageTest, AnEntryGetsAtMostWhatItsCompressedBytesCanGive)
{
    EXPECT_EQ(MaxEntryBytes(100, ZIP_CM_STORE), 100u);
    EXPECT_EQ(MaxEntryBytes(100, ZIP_CM_DEFLATE), 100u * kMaxDeflateRatio);
    EXPECT_EQ(MaxEntryBytes(0, ZIP_CM_DEFLATE), 0u);
    EXPECT_EQ(MaxEntryBytes(uint64_t{1} << 40, ZIP_CM_DEFLATE), kMaxFileBytes);
    EXPECT_EQ(MaxEntryBytes(100, ZIP_CM_BZIP2), std::nullopt);
}

// A directory claiming a huge entry is refused on the claim, before anything is read or reserved.
TEST_F(FileSystemTest, HugeClaimedSizeIsRefusedBeforeReading)
{
    const auto package = folder_.Path() / "claims.pack";
    ASSERT_TRUE(WritePackage(package.string(), {{"big.dat", Repetitive(5000)}, {"small.dat", Bytes("small")}}, ""));
    // 400 << 20 is 419430400, the number looked for in the message below, while the entry really
    // holds 5000 bytes.
    ZipSurgery::ClaimSize(package, "big.dat", 400u << 20, 0);
    ASSERT_TRUE(files_.AddPackage(ToUtf16(package.string())));
    testing::internal::CaptureStderr();
    EXPECT_FALSE(files_.ReadAll(u"big.dat").has_value());
    const std::string message = testing::internal::GetCapturedStderr();
    EXPECT_NE(message.find("big.dat"), std::string::npos) << message;
    EXPECT_NE(message.find("claims 419430400 bytes"), std::string::npos) << message;
    // One refused entry does not make the rest of its package unreadable.
    EXPECT_EQ(Read(u"small.dat"), "small");
}

// A real deflate bomb (zeros compress about a thousandfold) stays within what its compressed bytes
// can give, so only the cap of its kind refuses it, before anything is reserved.
TEST_F(FileSystemTest, EntryLargerThanItsKindHoldsIsRefusedBeforeReading)
{
    // 16777217 bytes, just one more than the 16 MiB allowed for a ".dat" file under "parameter".
    const std::vector<uint8_t> zeros((16u << 20) + 1, 0);
    const auto package = folder_.Path() / "bomb.pack";
    ASSERT_TRUE(WritePackage(package.string(), {{"Parameter/Bomb.dat", zeros}, {"Image/Big.png", zeros}}, ""));
    ASSERT_EQ(Method(package, "Parameter/Bomb.dat"), ZIP_CM_DEFLATE);
    ASSERT_TRUE(files_.AddPackage(ToUtf16(package.string())));
    testing::internal::CaptureStderr();
    EXPECT_FALSE(files_.ReadAll(u"Parameter/Bomb.dat").has_value());
    const std::string message = testing::internal::GetCapturedStderr();
    EXPECT_NE(message.find("more than a file of its kind has"), std::string::npos) << message;
    // The same bytes under a ".png" name are read in full, so it was the kind of file that decided
    // and not the size or the compression alone.
    EXPECT_EQ(files_.ReadAll(u"Image/Big.png"), zeros);
}

TEST(PackagePathTest, EachKindOfFileHasItsOwnSizeCap)
{
    EXPECT_EQ(MaxFileBytes("parameter/tavel.dat"), 16u << 20);
    EXPECT_EQ(MaxFileBytes("conversation/talk.dat"), MaxFileBytes("ui/titleui.aip"));
    // Room for an uncompressed picture of 8192 x 8192 pixels at 4 bytes each, 268435456 bytes.
    EXPECT_GE(MaxFileBytes("image/map/grass.png"), 8192ull * 8192 * 4);
    // Room for five minutes of 16-bit stereo at 44100 Hz, 52920000 bytes.
    EXPECT_GE(MaxFileBytes("bgm/title.ogg"), 44100ull * 300 * 2 * 2);
    EXPECT_EQ(MaxFileBytes("bgm/title.wav"), MaxFileBytes("bgm/title.ogg"));
    EXPECT_EQ(MaxFileBytes("font/ipag.ttf"), 64u << 20);
    EXPECT_EQ(MaxFileBytes("readme"), kMaxFileBytes);
    // A name that is nothing but ".dat" counts as having no extension and gets the general cap, as
    // "readme" does.
    EXPECT_EQ(MaxFileBytes(".dat"), kMaxFileBytes);
}

}  // namespace
}  // namespace eng::core
