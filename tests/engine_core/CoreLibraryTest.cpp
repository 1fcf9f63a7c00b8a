/*
 * Opens the core from its shared library file and checks how long that library stays in the
 * process: as long as an object made by it is alive, and no longer. Opening a path that does not
 * exist must give null and a warning on stderr.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>

#include "StderrCapture.h"
#include "engine/core/CoreLibrary.h"

namespace eng::core {
namespace {

const std::string kLibrary = std::string(KW_GAME_DIR) + "/libEngine_core.so";

bool Loaded()
{
    // RTLD_NOLOAD loads nothing: it gives a handle only if the library is already in the process.
    // Such a handle counts as a reference too, so it is closed at once, or the check itself would
    // keep the library loaded.
    void* handle = dlopen(kLibrary.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle != nullptr) {
        dlclose(handle);
    }
    return handle != nullptr;
}

TEST(CoreLibraryTest, UnloadsWithTheLastCoreObject)
{
    std::shared_ptr<Texture2D> texture;
    // The inner scope drops the test's own `library` pointer at its end, so that afterwards the
    // texture alone can keep the library loaded.
    std::function<int32_t()> count;
    {
        auto library = CoreLibrary::Open(kLibrary);
        ASSERT_NE(library, nullptr);
        EXPECT_EQ(library->GetGlobalReferenceCount(), 0);
        auto core = Adopt(library->CreateCore(), library);
        CoreOptions options;
        options.deviceKind = DeviceKind::Headless;
        ASSERT_TRUE(core->Initialize(u"test", 960, 540, options));
        texture = Adopt(core->GetGraphics()->CreateEmptyTexture2D(4, 4, TextureFormat::R8G8B8A8), library);
        EXPECT_EQ(library->GetGlobalReferenceCount(), 2);
        core->Terminate();
        core.reset();
        EXPECT_EQ(library->GetGlobalReferenceCount(), 1);
    }
    // The texture still holds the library.
    EXPECT_TRUE(Loaded());
    texture.reset();
    EXPECT_FALSE(Loaded());
}

TEST(CoreLibraryTest, MissingLibraryGivesNull)
{
    StderrCapture warnings;
    EXPECT_EQ(CoreLibrary::Open("/no/such/libEngine_core.so"), nullptr);
    EXPECT_TRUE(warnings.Told("cannot load the core library")) << warnings.Said();
}

}  // namespace
}  // namespace eng::core
