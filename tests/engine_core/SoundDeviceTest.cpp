// Plays through SDL's audio device; in CI that is the dummy driver, which consumes the mix in real
// time without hardware.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "CoreTestSupport.h"
#include "engine/core/impl/SoundImpl.h"

namespace eng::core {
namespace {

// Waits up to two seconds for `done`.
template <typename Done>
bool WaitFor(Done&& done)
{
    for (int i = 0; i < 200 && !done(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return done();
}

TEST(SoundDeviceTest, PlaysFadesAndLoopsOnTheAudioDevice)
{
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    test::TempFolder folder;
    folder.Write("SE/Beep.wav", test::SquareWav(0.1f));
    PackageFileSystem files;
    ASSERT_TRUE(files.AddRootDirectory(ToUtf16(folder.Path().string())));
    std::vector<SoundRecord> records;
    SoundImpl sound(files, records);
    ASSERT_TRUE(sound.OpenDevice());

    SoundSource* beep = sound.CreateSoundSource(u"se/beep.wav", false);
    ASSERT_NE(beep, nullptr);
    const int32_t once = sound.Play(beep);
    EXPECT_TRUE(sound.IsPlaying(once));
    EXPECT_TRUE(WaitFor([&] { return !sound.IsPlaying(once); }));

    beep->SetIsLoopingMode(true);
    beep->SetLoopStartingPoint(0.05f);
    const int32_t looped = sound.Play(beep);
    beep->Release();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(sound.IsPlaying(looped));
    sound.FadeOut(looped, 0.1f);
    EXPECT_TRUE(WaitFor([&] { return !sound.IsPlaying(looped); }));
    sound.CloseDevice();
}

}  // namespace
}  // namespace eng::core
