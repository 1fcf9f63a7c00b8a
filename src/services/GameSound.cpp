/*
 * Starts music, voices and effects through the engine's sound device and remembers two play ids,
 * one for the music and one shared by voices and effects. Each start loads or receives a source,
 * scales the player's option volume and plays it. The shared id lets a new voice fade out whatever
 * voice or effect started last, while music is faded only by the next music.
 */
#include "services/GameSound.h"

#include <algorithm>

#include "data/OptionSettings.h"
#include "engine/Engine.h"

namespace {

constexpr float kBgmFadeSeconds = 1.0f;
constexpr float kVoiceFadeSeconds = 0.2f;

int32_t& LastSoundId()
{
    static int32_t id = -1;
    return id;
}

// Plays the source at the volume and returns the play id (-1 for no source or no engine).
int32_t PlayAt(const std::shared_ptr<eng::SoundSource>& source, float volume)
{
    auto* sound = eng::Engine::GetSound();
    if (sound == nullptr) {
        return -1;
    }
    // The volume can be set only after Play, because it is addressed by the id that Play returns.
    const int32_t id = sound->Play(source.get());
    sound->SetVolume(id, volume);
    return id;
}

std::shared_ptr<eng::SoundSource> LoadSound(const std::u16string& path)
{
    return eng::LoadSoundSource(path, false);
}

// A voice is one of two files; the one that is absent is passed over without a missing-file report.
std::shared_ptr<eng::SoundSource> LoadVoice(const std::u16string& name)
{
    const auto* files = eng::Engine::GetFile();
    for (const char16_t* extension : {u".ogg", u".wav"}) {
        if (files != nullptr && files->Exists(name + extension)) {
            if (auto source = LoadSound(name + extension)) {
                return source;
            }
        }
    }
    return nullptr;
}

}  // namespace

CurrentBGMState& CurrentBGM()
{
    static CurrentBGMState state;
    return state;
}

int32_t LastSoundPlayId()
{
    return LastSoundId();
}

float OptionVolume(int32_t setting, float scale)
{
    // The cast makes this a float division: setting 7 of 10 with scale 0.5 gives 0.35, and 15 is
    // first clamped to 10.
    return static_cast<float>(std::clamp(setting, 0, OptionSettings::kMaxVolume)) / OptionSettings::kMaxVolume * scale;
}

void PlayBGM(const std::u16string& path, float loopStart, float scale)
{
    auto& bgm = CurrentBGM();
    // After ReleaseBGM the source is empty, so the fade is skipped here even though the id was
    // kept.
    if (bgm.source) {
        if (auto* sound = eng::Engine::GetSound()) {
            sound->FadeOut(bgm.playId, kBgmFadeSeconds);
        }
        bgm = {};
    }
    bgm.source = LoadSound(path);
    if (bgm.source) {
        bgm.source->SetIsLoopingMode(true);
        bgm.source->SetLoopStartingPoint(loopStart);
        bgm.playId = PlayAt(bgm.source, OptionVolume(OptionSettings::Instance().bgmVolume, scale));
    }
}

void PlayVoice(const std::u16string& name)
{
    const auto source = LoadVoice(name);
    // Leaving before the fade lets the previous sound play on when the voice has no file.
    if (!source) {
        return;
    }
    auto* sound = eng::Engine::GetSound();
    if (sound != nullptr && LastSoundId() >= 0) {
        sound->FadeOut(LastSoundId(), kVoiceFadeSeconds);
    }
    LastSoundId() = PlayAt(source, OptionVolume(OptionSettings::Instance().voiceVolume, 1.0f));
}

void PlaySEFile(const std::u16string& path, float scale)
{
    PlaySE(LoadSound(path), scale);
}

void PlaySE(const std::shared_ptr<eng::SoundSource>& source, float scale)
{
    // Replaces the id without fading the earlier sound, so effects can overlap and a later voice
    // fades only the newest one.
    LastSoundId() = PlayAt(source, OptionVolume(OptionSettings::Instance().seVolume, scale));
}

void ReleaseBGM()
{
    CurrentBGM().source.reset();
}

void ReleaseBGMAtExit()
{
    CurrentBGM() = {};
    LastSoundId() = -1;
}
