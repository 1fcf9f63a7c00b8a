// Shows two scenes fading into each other until the window is closed, or for `--frames N` frames.
// With a frame count it checks every fade that finished within them: the frame drawn after it must
// show the new scene's colour. A run too short for a fade to finish has nothing to check.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>

#include "FadeDemo.h"
#include "Settings.h"
#include "ToolArguments.h"
#include "engine/Engine.h"
#include "engine/FramePacer.h"
#include "engine/Resources.h"

namespace {

// Each screen stays 1.5 s before it fades; the fades are timed (0.5 s out, 0.5 s in), the stays
// counted in frames.
constexpr int32_t kFramesShown = 90;

std::u16string BesideExecutable(const char* name)
{
    const auto folder = std::filesystem::read_symlink("/proc/self/exe").parent_path();
    return eng::AStringFromAnsi((folder / name).c_str());
}

// Most of the screen is the backdrop of that colour: the squares and the label cover little of it,
// and a fade still under way blends the two colours.
bool ShowsColor(const std::vector<uint8_t>& screen, eng::core::Color color)
{
    size_t matching = 0;
    for (size_t pixel = 0; pixel + 3 < screen.size(); pixel += 4) {
        matching += screen[pixel] == color.R && screen[pixel + 1] == color.G && screen[pixel + 2] == color.B;
    }
    return matching * 4 > screen.size() / 2;
}

// Notes each scene change as it finishes and checks the next frame drawn.
class FadeCheck {
public:
    void Shown(int32_t index) { pending_ = index; }

    // After a frame was drawn; false when a change had finished and its scene's colour is not there.
    bool AfterFrame(int32_t frame)
    {
        if (!pending_) return true;
        const int32_t index = *pending_;
        pending_.reset();
        ++changes_;
        if (ShowsColor(eng::Engine::GetCore()->CaptureScreen(), EngineDemo::DemoColor(index))) return true;
        std::printf("enginedemo: the change to scene %c finished at frame %d, but its colour is not on the screen\n",
                    'A' + index, frame);
        return false;
    }

    // The first change is the start, without a fade.
    int32_t Fades() const { return changes_ > 0 ? changes_ - 1 : 0; }

private:
    std::optional<int32_t> pending_;
    int32_t changes_ = 0;
};

}  // namespace

int main(int argc, char** argv)
{
    ToolArguments args(argc, argv, "[--frames N]",
                       "Shows two scenes fading into each other, each for 1.5 s, until the window is closed.\n"
                       "  --frames N  stop after N frames and check that each fade finished in them ends on its\n"
                       "              new scene (the first fade ends after about 150 frames)");
    const int32_t frames = args.Integer("--frames", 1, 1'000'000'000, -1);
    args.Words(0, 0);
    if (const auto exit = args.Finish()) return *exit;

    if (!eng::Engine::Initialize(u"Engine demo", eng::core::kScreenWidth, eng::core::kScreenHeight, {})) {
        std::fprintf(stderr, "enginedemo: the engine could not start\n");
        return EXIT_FAILURE;
    }
    eng::Engine::GetFile()->AddPackage(BesideExecutable("Data.pack"), Settings::kPackagePassword);
    eng::Engine::GetFile()->AddPackage(BesideExecutable("Data01.pack"));
    FadeCheck check;
    eng::Engine::ChangeScene(
        std::make_shared<EngineDemo::FadeDemo>(0, kFramesShown, [&check](int32_t index) { check.Shown(index); }), true);
    eng::FramePacer pacer;
    bool ok = true;
    int32_t frame = 0;
    for (; frames < 0 || frame < frames; ++frame) {
        if (!eng::Engine::ProcessEvents()) {
            break;
        }
        eng::Engine::UpdateFrame();
        pacer.WaitForNextFrame();
        ok = (frames < 0 || check.AfterFrame(frame)) && ok;
    }
    if (frames >= 0 && ok) {
        std::printf("enginedemo: %d fade(s) finished in %d frames, each on its new scene\n", check.Fades(), frame);
    }
    eng::Engine::Terminate();
    return ok ? EXIT_SUCCESS : EXIT_FAILURE;
}
