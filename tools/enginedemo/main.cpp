// Shows two scenes fading into each other until the window is closed, or for `--frames N` frames.
// With a frame count it checks that the fade went through: it ends with a failure code unless the
// second scene is current and its colour is on the screen.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>

#include "FadeDemo.h"
#include "engine/Engine.h"
#include "engine/FramePacer.h"
#include "engine/Resources.h"
#include "Settings.h"

namespace {

// Each screen stays 1.5 s before it fades; a run of `--frames 160` ends while the second screen is
// shown, however long the frames take (the fades are timed, the stays counted in frames).
constexpr int32_t kFramesShown = 90;

std::u16string BesideExecutable(const char* name)
{
    const auto folder = std::filesystem::read_symlink("/proc/self/exe").parent_path();
    return eng::AStringFromAnsi((folder / name).c_str());
}

bool ShowsColor(const std::vector<uint8_t>& screen, eng::core::Color color)
{
    // A pixel of the backdrop near the bottom-left corner, away from the squares' start.
    const size_t pixel = (static_cast<size_t>(eng::core::kScreenHeight - 4) * eng::core::kScreenWidth + 4) * 4;
    return screen.size() > pixel + 3 && screen[pixel] == color.R && screen[pixel + 1] == color.G &&
           screen[pixel + 2] == color.B;
}

}  // namespace

int main(int argc, char** argv)
{
    const int frames = argc == 3 && std::strcmp(argv[1], "--frames") == 0 ? std::atoi(argv[2]) : -1;
    if (!eng::Engine::Initialize(u"Engine demo", eng::core::kScreenWidth, eng::core::kScreenHeight, {})) {
        std::fprintf(stderr, "enginedemo: the engine could not start\n");
        return EXIT_FAILURE;
    }
    eng::Engine::GetFile()->AddPackage(BesideExecutable("Data.pack"), Settings::kPackagePassword);
    eng::Engine::GetFile()->AddPackage(BesideExecutable("Data01.pack"));
    eng::Engine::ChangeScene(std::make_shared<EngineDemo::FadeDemo>(0, kFramesShown), true);
    eng::FramePacer pacer;
    for (int frame = 0; frames < 0 || frame < frames; ++frame) {
        if (!eng::Engine::ProcessEvents()) {
            break;
        }
        eng::Engine::UpdateFrame();
        pacer.WaitForNextFrame();
    }
    bool ok = true;
    if (frames >= 0) {
        const auto scene = std::dynamic_pointer_cast<EngineDemo::FadeDemo>(eng::Engine::GetCurrentScene());
        ok = scene && scene->GetIndex() == 1 &&
             ShowsColor(eng::Engine::GetCore()->CaptureScreen(), EngineDemo::DemoColor(1));
        std::printf("enginedemo: %s\n", ok ? "faded to the second scene" : "the fade did not complete");
    }
    eng::Engine::Terminate();
    return ok ? EXIT_SUCCESS : EXIT_FAILURE;
}
