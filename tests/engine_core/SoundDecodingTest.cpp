/*
 * Feeds DecodeSound sound files built in memory and checks both the samples it gives and the files
 * it refuses. A refusal is a null result, with a warning on stderr that StderrCapture collects.
 * Accepted sounds come out as interleaved 16-bit stereo at the mixer's rate, so length is compared
 * in seconds and not in source frames.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "CoreTestSupport.h"
#include "StderrCapture.h"
#include "engine/core/impl/PcmData.h"

namespace eng::core {
namespace {

// A WAV of `frames` silent frames with the given format fields.
std::vector<uint8_t> Wav(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits, uint32_t frames)
{
    // Multiplying before dividing keeps sample sizes below a byte: 4410 mono frames of 4 bits give
    // 2205 bytes, while 4 / 8 alone would be 0.
    return test::WavFile(tag, channels, rate, bits, std::vector<uint8_t>(frames * channels * bits / 8, 0));
}

TEST(SoundDecodingTest, ReadsPlainWavFormatsAndRefusesOthers)
{
    StderrCapture warnings;
    const struct {
        uint16_t tag, channels;
        uint32_t rate;
        uint16_t bits;
        bool accepted;
    } cases[] = {
        {1, 1, 22050, 16, true},   {1, 2, 44100, 16, true},  {1, 1, 8000, 8, true},
        {3, 2, 48000, 32, true},   {1, 1, 44100, 32, true},  {1, 1, 44100, 24, false},  // 24-bit
        {2, 1, 44100, 4, false},   // ADPCM
        {1, 6, 44100, 16, false},  // more than two channels
        {1, 1, 100, 16, false},    // rate out of range
    };
    for (const auto& c : cases) {
        const auto pcm = DecodeSound(Wav(c.tag, c.channels, c.rate, c.bits, 4410), "case.wav");
        EXPECT_EQ(pcm != nullptr, c.accepted) << c.tag << " " << c.channels << " " << c.rate << " " << c.bits;
        if (pcm) {
            // The length must survive the change of rate: 4410 frames at 22050 are 0.2 s. The
            // tolerance leaves room for about 88 frames at 44100.
            EXPECT_NEAR(pcm->Seconds(), 4410.0f / c.rate, 0.002f);
        }
    }
    EXPECT_TRUE(warnings.Told("cannot decode the sound")) << warnings.Said();
}

TEST(SoundDecodingTest, MonoAtTheMixersRateGoesToBothSidesUnchanged)
{
    // The two extremes of int16_t are included because any scaling or rounding on the way would
    // show there first.
    const int16_t mono[] = {1000, -2000, 32767, -32768};
    std::vector<uint8_t> data(sizeof mono);
    std::memcpy(data.data(), mono, sizeof mono);
    const auto pcm = DecodeSound(test::WavFile(1, 1, 44100, 16, data), "mono.wav");
    ASSERT_NE(pcm, nullptr);
    EXPECT_EQ(pcm->samples, (std::vector<int16_t>{1000, 1000, -2000, -2000, 32767, 32767, -32768, -32768}));
}

TEST(SoundDecodingTest, DataChunkIsClippedToTheFile)
{
    StderrCapture warnings;
    auto wav = Wav(1, 1, 44100, 16, 441);
    const uint32_t claimed = 0x7FFFFFF0;  // far more data than there is
    // Byte 40 holds the data chunk's size in a WAV with a plain 44-byte header. The 882 bytes
    // really present are 441 frames, hence 0.01 s.
    std::memcpy(wav.data() + 40, &claimed, 4);
    const auto pcm = DecodeSound(wav, "clipped.wav");
    ASSERT_NE(pcm, nullptr);
    EXPECT_NEAR(pcm->Seconds(), 0.01f, 0.001f);

    EXPECT_EQ(DecodeSound(Wav(1, 1, 44100, 16, 0), "empty.wav"), nullptr);
    // Less than one frame of 16-bit stereo.
    EXPECT_EQ(DecodeSound(test::WavFile(1, 2, 44100, 16, std::vector<uint8_t>(3, 0)), "part.wav"), nullptr);
    // The length 12 is given because the text contains zero bytes and would otherwise end after
    // five characters. It is a RIFF header with no chunks behind it.
    EXPECT_EQ(DecodeSound(test::Bytes(std::string("RIFF\x04\0\0\0WAVE", 12)), "short.wav"), nullptr);
    EXPECT_EQ(DecodeSound(test::Bytes("OggS and then nothing"), "bad.ogg"), nullptr);
    EXPECT_TRUE(warnings.Told("cannot decode the sound")) << warnings.Said();
}

}  // namespace
}  // namespace eng::core
