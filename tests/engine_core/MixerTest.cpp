#include <gtest/gtest.h>

#include "engine/core/impl/Mixer.h"
#include "engine/core/impl/PcmData.h"

namespace eng::core {
namespace {

// A sound of `frames` frames whose left and right samples are the frame's number.
std::shared_ptr<PcmData> Ramp(size_t frames)
{
    auto pcm = std::make_shared<PcmData>();
    for (size_t i = 0; i < frames; ++i) {
        pcm->samples.push_back(static_cast<int16_t>(i));
        pcm->samples.push_back(static_cast<int16_t>(i));
    }
    return pcm;
}

std::vector<int16_t> Mixed(Mixer& mixer, size_t frames)
{
    std::vector<int16_t> out(frames * 2);
    mixer.Mix(out.data(), frames);
    return out;
}

TEST(MixerTest, LoopsFromTheLoopStart)
{
    Mixer mixer;
    // Loop start 2 frames in (seconds at 44100 frames per second).
    const int32_t id = mixer.Start(Ramp(5), true, 2.0f / PcmData::kRate + 1e-7f);
    const auto out = Mixed(mixer, 9);
    const int16_t expected[] = {0, 1, 2, 3, 4, 2, 3, 4, 2};
    for (size_t i = 0; i < 9; ++i) {
        EXPECT_EQ(out[2 * i], expected[i]) << i;
    }
    EXPECT_TRUE(mixer.IsPlaying(id));
}

// A loop start at or past the end, however far (a script may give any number), loops the whole sound.
TEST(MixerTest, ALoopStartPastTheEndLoopsTheWholeSound)
{
    for (const float seconds : {5.0f / PcmData::kRate + 1e-7f, 1e20f}) {
        Mixer mixer;
        mixer.Start(Ramp(5), true, seconds);
        const auto out = Mixed(mixer, 7);
        const int16_t expected[] = {0, 1, 2, 3, 4, 0, 1};
        for (size_t i = 0; i < 7; ++i) {
            EXPECT_EQ(out[2 * i], expected[i]) << seconds << " s, frame " << i;
        }
    }
}

TEST(MixerTest, PlaysEndStopAndFade)
{
    Mixer mixer;
    const int32_t once = mixer.Start(Ramp(4), false, 0);
    const int32_t stopped = mixer.Start(Ramp(100), false, 0);
    const int32_t faded = mixer.Start(Ramp(100000), true, 0);
    EXPECT_NE(once, stopped);
    mixer.Stop(stopped);
    mixer.FadeOut(faded, 10.0f / PcmData::kRate);
    Mixed(mixer, 5);
    EXPECT_FALSE(mixer.IsPlaying(once));
    EXPECT_FALSE(mixer.IsPlaying(stopped));
    EXPECT_TRUE(mixer.IsPlaying(faded));
    Mixed(mixer, 6);
    EXPECT_FALSE(mixer.IsPlaying(faded));
    EXPECT_EQ(mixer.PlayCount(), 0u);

    // Unknown, ended and "no source" ids are accepted and change nothing.
    for (const int32_t id : {-1, once, 12345}) {
        mixer.Stop(id);
        mixer.FadeOut(id, 1);
        mixer.SetVolume(id, 0.5f);
        EXPECT_FALSE(mixer.IsPlaying(id));
    }
}

TEST(MixerTest, VolumeIsClampedAndTheSumSaturates)
{
    Mixer mixer;
    auto loud = std::make_shared<PcmData>();
    loud->samples.assign(20, 30000);
    const int32_t a = mixer.Start(loud, false, 0);
    mixer.Start(loud, false, 0);
    auto out = Mixed(mixer, 1);
    EXPECT_EQ(out[0], 32767);

    mixer.SetVolume(a, 7.0f);  // more than full volume is full volume
    mixer.SetVolume(a + 1, -2.0f);
    out = Mixed(mixer, 1);
    EXPECT_EQ(out[0], 30000);
    mixer.SetVolume(a, std::numeric_limits<float>::quiet_NaN());
    out = Mixed(mixer, 1);
    EXPECT_EQ(out[0], 0);
}

}  // namespace
}  // namespace eng::core
