// The generated demo data loads through the core: every asset of the unpacked tree, and the same
// files from the two packages beside the game.
#include <gtest/gtest.h>

#include "CoreTestSupport.h"
#include "Settings.h"
#include "StderrCapture.h"

namespace eng::core {
namespace {

// The paths are relative to the data folder and have forward slashes, so they can be asked of a
// mounted folder and of a package alike. The extension includes its dot and is compared with case.
std::vector<std::u16string> TreeFiles(const char* extension)
{
    std::vector<std::u16string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(KW_DEMO_DATA_DIR)) {
        if (entry.path().extension() == extension) {
            files.push_back(ToUtf16(std::filesystem::relative(entry.path(), KW_DEMO_DATA_DIR).generic_string()));
        }
    }
    return files;
}

// Works with whatever the caller has mounted, so mounting comes first. The list of files is taken
// from the unpacked tree in both tests, which means that a file left out of the packages fails
// here too.
void ExpectEveryAssetLoads(CoreImpl& core)
{
    auto* graphics = core.GetGraphics();
    // A failed load is recorded but does not stop the loop, so one run names each asset of this
    // kind that fails; the null check keeps Release off a null pointer.
    const auto release = [](ReferenceObject* object) {
        EXPECT_NE(object, nullptr);
        if (object != nullptr) {
            object->Release();
        }
    };
    for (const auto& path : TreeFiles(".png")) {
        release(graphics->CreateTexture2D(path));
    }
    for (const auto& path : TreeFiles(".aff")) {
        Font* font = graphics->CreateFont(path);
        // ASSERT leaves only this function, and is needed here because the font is used on the
        // next line.
        ASSERT_NE(font, nullptr) << ToUtf8(path);
        EXPECT_GT(font->CalcTextureSize(u"ABCあいう∞", WritingDirection::Horizontal).X, 0);
        font->Release();
    }
    for (const auto& path : TreeFiles(".efk")) {
        release(graphics->CreateEffect(path));
    }
    for (const auto& path : TreeFiles(".aip")) {
        release(graphics->CreateImagePackage(path));
    }
    for (const char* extension : {".wav", ".ogg"}) {
        for (const auto& path : TreeFiles(extension)) {
            SoundSource* sound = core.GetSound()->CreateSoundSource(path, true);
            ASSERT_NE(sound, nullptr) << ToUtf8(path);
            EXPECT_GT(sound->GetLength(), 0.05f);
            sound->Release();
        }
    }
}

TEST(DemoDataTest, TheUnpackedTreeLoads)
{
    test::LocalCore core;
    ASSERT_TRUE(core->GetFile()->AddRootDirectory(ToUtf16(KW_DEMO_DATA_DIR)));
    ExpectEveryAssetLoads(*core);
}

TEST(DemoDataTest, ThePackagesLoadWithThePasswordSetting)
{
    StderrCapture warnings;
    test::LocalCore core;
    const std::string game = KW_GAME_DIR;
    // The wrong password is tried first: it must be refused, and must not keep the right one from
    // mounting the same package afterwards.
    EXPECT_FALSE(core->GetFile()->AddPackage(ToUtf16(game + "/Data.pack"), u"not the password"));
    ASSERT_TRUE(core->GetFile()->AddPackage(ToUtf16(game + "/Data.pack"), Settings::kPackagePassword));
    // This package is mounted without a password. Both mounts come before the first load, as a
    // file of the tree may lie in either package.
    ASSERT_TRUE(core->GetFile()->AddPackage(ToUtf16(game + "/Data01.pack")));
    ExpectEveryAssetLoads(*core);
    EXPECT_TRUE(warnings.Told("wrong password for the package")) << warnings.Said();
}

}  // namespace
}  // namespace eng::core
