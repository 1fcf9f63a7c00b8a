// A fade between two scenes drawn by the real renderer (SDL's offscreen driver: OpenGL through
// Mesa, no display needed), read back from the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <utility>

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
    const size_t pixel =
        (static_cast<size_t>(core::kScreenHeight / 2) * core::kScreenWidth + core::kScreenWidth / 2) * 4;
    if (screen.size() < pixel + 4) {
        return {};
    }
    return MakeColor(screen[pixel], screen[pixel + 1], screen[pixel + 2], screen[pixel + 3]);
}

// `full` (each channel 0 or 255) drawn darker, neither black nor at full strength.
bool IsDarker(Color pixel, Color full)
{
    const auto midway = [](uint8_t channel, uint8_t fullChannel) {
        return fullChannel == 0 ? channel == 0 : channel > 0 && channel < 255;
    };
    return midway(pixel.R, full.R) && midway(pixel.G, full.G) && midway(pixel.B, full.B);
}

// What one fade from the scene on screen to `to` showed, frame by frame.
struct FadeSeen {
    bool changed = false;       // the new scene became the current one
    bool settled = false;       // and was drawn at full strength
    bool darkerOld = false;     // a frame midway through the first half
    bool darkerNew = false;     // and one midway through the second
    float longestFrame = 0.0f;  // seconds; a frame longer than a half jumps over its midway
};

class RealCoreFadeTest : public ::testing::Test {
protected:
    // Long enough halves that even the slow frames of a sanitizer build catch each of them midway,
    // short enough that the test can be repeated a thousand times.
    static constexpr float kHalf = 0.5f;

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

    // The fade runs on the frames' measured durations, so how many frames it takes depends on the
    // machine; its own time, with room for a last slow frame, bounds the wait instead.
    static FadeSeen Fade(Color from, Color to)
    {
        using Clock = std::chrono::steady_clock;
        const auto next = std::make_shared<BackdropScene>(to);
        Engine::ChangeSceneWithTransition(next, MakeTransitionFade(kHalf, kHalf), true);
        const Clock::time_point deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                                              std::chrono::duration<float>(2.0f * kHalf + 10.0f));
        FadeSeen seen;
        // The frames' lengths as the fade reads them, which also count whatever ran between frames;
        // its first step reads the length of the frame before it.
        seen.longestFrame = Engine::GetCore()->GetDeltaTime();
        const auto frame = [&] {
            Frame();
            seen.longestFrame = std::max(seen.longestFrame, Engine::GetCore()->GetDeltaTime());
            return CentrePixel();
        };
        while (Engine::GetCurrentScene() != next && Clock::now() < deadline) {
            seen.darkerOld |= IsDarker(frame(), from);
        }
        seen.changed = Engine::GetCurrentScene() == next;
        while (seen.changed && CentrePixel() != to && Clock::now() < deadline) {
            seen.darkerNew |= IsDarker(frame(), to);
        }
        seen.settled = seen.changed && CentrePixel() == to;
        return seen;
    }
};

TEST_F(RealCoreFadeTest, OldSceneDarkensThenTheNewOneShows)
{
    const Color blue = MakeColor(0, 0, 255, 255);
    const Color red = MakeColor(255, 0, 0, 255);
    Engine::ChangeScene(std::make_shared<BackdropScene>(blue), true);
    Frame();
    Frame();
    ASSERT_EQ(CentrePixel(), blue);

    // A machine busy enough to stall one frame for a whole half hides that half's midway; such a
    // fade proves nothing either way, so the scenes fade back and forth until one ran unstalled.
    constexpr int kTries = 5;
    FadeSeen seen;
    Color from = blue;
    Color to = red;
    for (int tries = 0; tries < kTries; ++tries) {
        seen = Fade(from, to);
        ASSERT_TRUE(seen.changed);
        ASSERT_TRUE(seen.settled);
        if (seen.longestFrame < kHalf) {
            break;
        }
        std::swap(from, to);
    }
    EXPECT_TRUE(seen.darkerOld) << "longest frame " << seen.longestFrame << " s";
    EXPECT_TRUE(seen.darkerNew) << "longest frame " << seen.longestFrame << " s";
}

}  // namespace
}  // namespace eng::test
