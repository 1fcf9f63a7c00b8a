// A fade between two scenes drawn by the real renderer (SDL's offscreen driver: OpenGL through
// Mesa, no display needed), read back from the screen.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

#include "EngineTestSupport.h"
#include "engine/Resources.h"
#include "engine/TransitionFade.h"

namespace eng::test {
namespace {

class BackdropScene : public Scene {
public:
    explicit BackdropScene(Color color) : color_(color) {}

protected:
    void SetUp() override
    {
        const auto layer = MakeLayer2D();
        AddLayer(layer);
        auto backdrop = std::make_shared<TextureObject2D>();
        backdrop->SetSrc(0, 0, core::kScreenWidth, core::kScreenHeight);
        backdrop->SetColor(color_);
        layer->AddObject(backdrop);
    }

private:
    Color color_;
};

Color CentrePixel()
{
    const auto screen = Engine::GetCore()->CaptureScreen();
    const size_t pixel = (static_cast<size_t>(core::kScreenHeight / 2) * core::kScreenWidth + core::kScreenWidth / 2) * 4;
    if (screen.size() < pixel + 4) {
        return {};
    }
    return MakeColor(screen[pixel], screen[pixel + 1], screen[pixel + 2], screen[pixel + 3]);
}

class RealCoreFadeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        Engine::SetCoreLibraryPath(kCoreLibrary);
        InitOptions options;
        options.waitVSync = 0;
        if (!Engine::Initialize(u"fade test", 960, 540, options)) {
            GTEST_SKIP() << "no OpenGL context could be made";
        }
    }
    void TearDown() override { Engine::Terminate(); }

    static void Frame()
    {
        Engine::ProcessEvents();
        Engine::UpdateFrame();
    }
};

TEST_F(RealCoreFadeTest, OldSceneDarkensThenTheNewOneShows)
{
    const Color blue = MakeColor(0, 0, 255, 255);
    const Color red = MakeColor(255, 0, 0, 255);
    Engine::ChangeScene(std::make_shared<BackdropScene>(blue), true);
    Frame();
    Frame();
    EXPECT_EQ(CentrePixel(), blue);

    const auto b = std::make_shared<BackdropScene>(red);
    // Long enough halves that even the slow frames of a sanitizer build catch each of them midway.
    constexpr float kHalf = 2.0f;
    Engine::ChangeSceneWithTransition(b, MakeTransitionFade(kHalf, kHalf), true);
    // The fade runs on the frames' measured durations, so how many frames it takes depends on the
    // machine; its own time, with room for a last slow frame, bounds the wait instead.
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<float>(2.0f * kHalf + 10.0f));
    const auto waiting = [&] { return Clock::now() < deadline; };
    bool sawDarkerBlue = false;
    bool sawDarkerRed = false;
    while (Engine::GetCurrentScene() != b && waiting()) {
        Frame();
        const Color pixel = CentrePixel();
        sawDarkerBlue |= pixel.R == 0 && pixel.B > 0 && pixel.B < 255;
    }
    ASSERT_EQ(Engine::GetCurrentScene(), b);
    while (CentrePixel() != red && waiting()) {
        Frame();
        const Color pixel = CentrePixel();
        sawDarkerRed |= pixel.B == 0 && pixel.R > 0 && pixel.R < 255;
    }
    EXPECT_EQ(CentrePixel(), red);
    EXPECT_TRUE(sawDarkerBlue);
    EXPECT_TRUE(sawDarkerRed);
}

}  // namespace
}  // namespace eng::test
