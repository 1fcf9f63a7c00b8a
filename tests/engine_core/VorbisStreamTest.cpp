#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "engine/core/impl/Mixer.h"
#include "engine/core/impl/PcmData.h"
#include "engine/core/impl/SoundImpl.h"
#include "engine/core/impl/Utf.h"
#include "engine/core/impl/VorbisStream.h"

namespace eng::core {
namespace {

// A piece of the demo music: mono Ogg Vorbis at the mixer's rate, four seconds.
constexpr char kMusic[] = "BGM/Battle_Plain.ogg";

std::vector<uint8_t> DemoFile(const std::string& path)
{
    std::ifstream in(std::string(KW_DEMO_DATA_DIR) + "/" + path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::shared_ptr<VorbisStream> Stream(std::vector<uint8_t> bytes)
{
    const size_t frames = VorbisStream::PlayableFrames(bytes);
    return frames > 0 ? std::make_shared<VorbisStream>(std::move(bytes), "stream.ogg", frames) : nullptr;
}

std::vector<int16_t> MixedFrames(Mixer& mixer, size_t frames)
{
    std::vector<int16_t> out(frames * SoundData::kChannels);
    mixer.Mix(out.data(), frames);
    return out;
}

// What the player hears of a streamed play is what the decoded sound gives: across its loop,
// after frames that passed unheard (the headless clock) and through a fade.
TEST(VorbisStreamTest, PlaysWhatTheDecodedSoundPlays)
{
    const auto bytes = DemoFile(kMusic);
    const auto decoded = DecodeSound(bytes, kMusic);
    const auto stream = Stream(bytes);
    ASSERT_NE(decoded, nullptr);
    ASSERT_NE(stream, nullptr);
    ASSERT_EQ(stream->Frames(), decoded->Frames());
    const size_t length = decoded->Frames();

    const struct {
        bool looping;
        float loopStart;
    } cases[] = {{false, 0.0f}, {true, 0.0f}, {true, 1.5f}, {true, 100.0f}};
    for (const auto& c : cases) {
        Mixer whole, streamed;
        const int32_t wholeId = whole.Start(decoded, c.looping, c.loopStart);
        const int32_t streamedId = streamed.Start(stream, c.looping, c.loopStart);
        // Chunks of the audio device's size, with frames passing unheard in between, through
        // the end of the sound twice.
        for (size_t frame = 0, step = 0; frame < 2 * length + 5000; ++step) {
            if (step % 7 == 6) {
                whole.Advance(3001);
                streamed.Advance(3001);
                frame += 3001;
                continue;
            }
            ASSERT_EQ(MixedFrames(whole, 1024), MixedFrames(streamed, 1024))
                << c.looping << " " << c.loopStart << " at " << frame;
            frame += 1024;
        }
        EXPECT_EQ(streamed.IsPlaying(streamedId), c.looping);
        whole.FadeOut(wholeId, 0.01f);
        streamed.FadeOut(streamedId, 0.01f);
        EXPECT_EQ(MixedFrames(whole, 1024), MixedFrames(streamed, 1024));
        EXPECT_EQ(streamed.PlayCount(), 0u);
    }
}

// A stream with a damaged page in the middle still tells its whole length but decodes less: a
// single play ends where the decoding does, a looping one starts again from its loop start.
TEST(VorbisStreamTest, ADamagedStreamEndsOrLoopsOnWhatCanBeDecoded)
{
    // Fourteen seconds in pages of about two and a half; the loop start lies in the first.
    auto bytes = DemoFile("BGM/Preparation.ogg");
    const auto damaged = bytes.begin() + static_cast<std::ptrdiff_t>(bytes.size() * 2 / 5);
    std::fill(damaged, damaged + 1000, uint8_t{0x55});
    const auto stream = Stream(bytes);
    ASSERT_NE(stream, nullptr);
    const size_t length = stream->Frames();

    Mixer mixer;
    const int32_t once = mixer.Start(stream, false, 0.0f);
    const int32_t looped = mixer.Start(stream, true, 0.5f);
    for (size_t frame = 0; frame < length + 1024; frame += 1024) {
        MixedFrames(mixer, 1024);
    }
    EXPECT_FALSE(mixer.IsPlaying(once));
    EXPECT_TRUE(mixer.IsPlaying(looped));
    // Past the damage the loop plays its start again.
    bool heard = false;
    for (size_t frame = 0; frame < length && !heard; frame += 1024) {
        const auto out = MixedFrames(mixer, 1024);
        heard = std::any_of(out.begin(), out.end(), [](int16_t sample) { return sample != 0; });
    }
    EXPECT_TRUE(heard);

    // A file cut inside its headers is not streamed, nor is an empty one.
    bytes.resize(2000);
    EXPECT_EQ(Stream(bytes), nullptr);
    EXPECT_EQ(Stream({}), nullptr);
}

// Music and voices are loaded without decompression: an Ogg Vorbis file then stays as its bytes
// and is decoded as it plays; asked for decompressed, the same file is decoded whole.
TEST(VorbisStreamTest, OnlyASoundLoadedWithoutDecompressionIsStreamed)
{
    PackageFileSystem files;
    ASSERT_TRUE(files.AddRootDirectory(ToUtf16(KW_DEMO_DATA_DIR)));
    std::vector<SoundRecord> records;
    SoundImpl sound(files, records);
    const struct {
        const char16_t* path;
        bool decompressed;
        bool streamed;
    } cases[] = {
        {u"BGM/Battle_Plain.ogg", false, true},
        {u"BGM/Battle_Plain.ogg", true, false},
        {u"SoundEffect/GameUI/CursorIn.wav", false, false},
    };
    for (const auto& c : cases) {
        auto* source = static_cast<SoundSourceImpl*>(sound.CreateSoundSource(c.path, c.decompressed));
        ASSERT_NE(source, nullptr);
        EXPECT_EQ(dynamic_cast<const VorbisStream*>(source->Data().get()) != nullptr, c.streamed)
            << ToUtf8(c.path) << " " << c.decompressed;
        EXPECT_GT(source->GetLength(), 0.0f);
        source->Release();
    }
}

}  // namespace
}  // namespace eng::core
