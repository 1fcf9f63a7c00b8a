/*
 * Checks the sound helpers by the calls they make to a headless engine. The tests set volumes in
 * the shared options, start music, effects or voices, then take the recorded calls and check their
 * order, play ids and values. Music is tracked through CurrentBGM and other sounds through
 * LastSoundPlayId, and starting a new sound can fade out the tracked one.
 */
#include <gtest/gtest.h>

#include "StderrCapture.h"
#include "data/OptionSettings.h"
#include "services/GameSound.h"
#include "shell/ShellTestSupport.h"

namespace {

using eng::core::SoundRecord;

constexpr const char16_t* kMusic = u"BGM/Logo.ogg";
constexpr const char16_t* kOtherMusic = u"BGM/Title.ogg";
constexpr const char16_t* kEffect = u"SoundEffect/GameUI/CursorIn.wav";

// The headless engine with the generated asset package: sounds are decoded and their plays
// recorded.
class GameSoundTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        eng::Engine::SetCoreLibraryPath(ShellTest::kCoreLibrary);
        ASSERT_TRUE(eng::Engine::Initialize(u"sound test", 960, 540, ShellTest::HeadlessOptions()));
        ASSERT_TRUE(eng::Engine::GetFile()->AddPackage((ShellTest::kGameDir / "Data01.pack").u16string()));
        OptionSettings::Instance() = {};
    }
    void TearDown() override
    {
        // The current music keeps its source between calls, so it is let go while the engine still
        // exists. The options are reset too, because the instance is shared with the tests that
        // run later.
        ReleaseBGMAtExit();
        eng::Engine::Terminate();
        OptionSettings::Instance() = {};
    }

    // The sound calls since the last one, clearing them.
    static std::vector<SoundRecord> TakeSounds()
    {
        auto* recorder = eng::Engine::GetCore()->GetRecorder();
        // This is a copy, so the list survives clearing the recorder.
        auto sounds = recorder->GetSounds();
        recorder->ClearSounds();
        return sounds;
    }

    static void ExpectCall(const SoundRecord& record, SoundRecord::Kind kind, int32_t id, float value = 0)
    {
        EXPECT_EQ(record.kind, kind);
        EXPECT_EQ(record.id, id);
        EXPECT_FLOAT_EQ(record.value, value);
    }
};

TEST_F(GameSoundTest, VolumesFollowTheOptions)
{
    struct Case {
        int32_t setting;
        float scale;
        float volume;
    };
    // A setting counts in tenths and is multiplied by the scale: 3 with 0.5 gives 0.3 * 0.5 =
    // 0.15.
    const Case cases[] = {{10, 1.0f, 1.0f}, {5, 0.8f, 0.4f}, {0, 1.0f, 0.0f}, {3, 0.5f, 0.15f},
                          // A damaged option file cannot amplify or invert.
                          {1000, 1.0f, 1.0f}, {-4, 1.0f, 0.0f}};
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(OptionVolume(c.setting, c.scale), c.volume) << c.setting << " x " << c.scale;
    }
}

TEST_F(GameSoundTest, MusicLoopsAtItsVolumeAndFadesOutForTheNext)
{
    StderrCapture warnings;
    OptionSettings::Instance().bgmVolume = 5;
    PlayBGM(kMusic, 1.5f, 0.8f);
    const auto first = CurrentBGM();
    ASSERT_TRUE(first.source);
    EXPECT_TRUE(first.source->GetIsLoopingMode());
    EXPECT_FLOAT_EQ(first.source->GetLoopStartingPoint(), 1.5f);
    auto calls = TakeSounds();
    // The first track gives two calls, the play and its volume. With music already running, its
    // fade-out comes before them.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].path, "BGM/Logo.ogg");
    ExpectCall(calls[1], SoundRecord::Kind::Volume, first.playId, 0.4f);

    PlayBGM(kOtherMusic, 0, 1.0f);
    calls = TakeSounds();
    ASSERT_EQ(calls.size(), 3u);
    ExpectCall(calls[0], SoundRecord::Kind::FadeOut, first.playId, 1.0f);
    EXPECT_EQ(calls[1].path, "BGM/Title.ogg");

    // Missing music still fades out the previous one and leaves none.
    const int32_t second = CurrentBGM().playId;
    // The old id is saved beforehand because this call resets the current one to -1.
    PlayBGM(u"BGM/Missing.ogg", 0, 1.0f);
    calls = TakeSounds();
    ASSERT_EQ(calls.size(), 1u);
    ExpectCall(calls[0], SoundRecord::Kind::FadeOut, second, 1.0f);
    EXPECT_FALSE(CurrentBGM().source);
    EXPECT_EQ(CurrentBGM().playId, -1);
    EXPECT_TRUE(warnings.Told("engine: no file")) << warnings.Said();
}

TEST_F(GameSoundTest, AVoiceFadesOutTheLastSoundAndFallsBackToWav)
{
    OptionSettings::Instance().seVolume = 0;
    OptionSettings::Instance().voiceVolume = 7;
    // A volume of 0 still starts the sound, so there is an id for the voice to fade out.
    PlaySEFile(kEffect, 1.0f);
    const int32_t effect = LastSoundPlayId();
    ASSERT_GE(effect, 0);
    auto calls = TakeSounds();
    ASSERT_EQ(calls.size(), 2u);
    ExpectCall(calls[1], SoundRecord::Kind::Volume, effect, 0.0f);

    // Only the ".wav" form of this name exists.
    PlayVoice(u"SoundEffect/GameUI/CursorIn");
    calls = TakeSounds();
    ASSERT_EQ(calls.size(), 3u);
    ExpectCall(calls[0], SoundRecord::Kind::FadeOut, effect, 0.2f);
    EXPECT_EQ(calls[1].path, "SoundEffect/GameUI/CursorIn.wav");
    ExpectCall(calls[2], SoundRecord::Kind::Volume, LastSoundPlayId(), 0.7f);

    // With neither file nothing happens, not even to the last play id.
    const int32_t voice = LastSoundPlayId();
    // A missing voice leaves the last sound playing, whereas PlayBGM fades out the old music even
    // when the new file is missing.
    PlayVoice(u"Voice/Nobody");
    EXPECT_TRUE(TakeSounds().empty());
    EXPECT_EQ(LastSoundPlayId(), voice);
}

TEST_F(GameSoundTest, AnEmptySourcePlaysNothing)
{
    // The call still reaches the recorder, with id -1, and that also becomes the last play id.
    PlaySE(nullptr, 1.0f);
    EXPECT_EQ(LastSoundPlayId(), -1);
    const auto calls = TakeSounds();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls[0].id, -1);
}

}  // namespace
