/*
 * Connects the game's sound calls to the mixer and feeds the mixer's output to an SDL audio
 * device. Sources are loaded through the file system and cached, and Play hands their data to the
 * mixer, which returns the id that later calls use. While a device is open its callback pulls the
 * samples; without one, AdvanceClock moves the mixer on instead. Play, Stop, FadeOut and SetVolume
 * also append to a list of records.
 */
#include "engine/core/impl/SoundImpl.h"

#include <SDL.h>
#include <alsa/asoundlib.h>

#include <cstdio>

#include "engine/core/impl/PackagePath.h"
#include "engine/core/impl/PcmData.h"
#include "engine/core/impl/Utf.h"
#include "engine/core/impl/VorbisStream.h"

namespace eng::core {

namespace {

// ALSA's library prints each step of a failed device search (eight lines on a machine without a
// sound card); SDL's reason for the failure, printed below, is the one that counts.
void IgnoreAlsaReport(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

bool SoundImpl::OpenDevice()
{
    snd_lib_error_set_handler(IgnoreAlsaReport);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        std::fprintf(stderr, "engine: no audio: %s\n", SDL_GetError());
        return false;
    }
    SDL_AudioSpec wanted{};
    wanted.freq = SoundData::kRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = SoundData::kChannels;
    wanted.samples = 1024;
    wanted.callback = Callback;
    wanted.userdata = this;
    SDL_AudioSpec obtained{};
    // The last argument allows no changes of format, so SDL converts where the hardware differs
    // and the callback can count on 16-bit stereo at the mixer's rate. A buffer of 1024 frames
    // lasts about 23 ms.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (device_ == 0) {
        std::fprintf(stderr, "engine: cannot open the audio device: %s\n", SDL_GetError());
        // Undoes the initialisation above, since CloseDevice does nothing when device_ is 0.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    // SDL opens devices paused; the callback starts running from here, on SDL's own thread.
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void SoundImpl::CloseDevice()
{
    if (device_ != 0) {
        SDL_CloseAudioDevice(device_);
        device_ = 0;
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

void SoundImpl::Callback(void* self, uint8_t* stream, int bytes)
{
    auto* sound = static_cast<SoundImpl*>(self);
    // A frame is two 2-byte samples, so 4096 bytes ask for 1024 frames.
    sound->mixer_.Mix(reinterpret_cast<int16_t*>(stream), static_cast<size_t>(bytes) / (2 * SoundData::kChannels));
}

void SoundImpl::AdvanceClock(float seconds)
{
    if (device_ != 0) {
        return;
    }
    // The fraction of a frame is carried over, so short steps do not drift: at 1/144 s a step is
    // about 306.25 frames, of which 306 are played and 0.25 waits for the next call.
    clockFrames_ += static_cast<double>(seconds) * SoundData::kRate;
    const auto whole = static_cast<size_t>(clockFrames_);
    clockFrames_ -= static_cast<double>(whole);
    mixer_.Advance(whole);
}

std::shared_ptr<const SoundData> SoundImpl::Load(std::vector<uint8_t> bytes, const std::string& path, bool decompressed)
{
    if (!decompressed) {
        // Zero frames means the bytes cannot be streamed, and they are then decoded whole below.
        if (const size_t frames = VorbisStream::PlayableFrames(bytes); frames > 0) {
            return std::make_shared<VorbisStream>(std::move(bytes), path, frames);
        }
    }
    return DecodeSound(bytes, path);
}

SoundSource* SoundImpl::CreateSoundSource(const std::u16string& path, bool decompressed)
{
    const std::string utf8 = ToUtf8(path);
    // Spellings of one path share an entry, while the streamed and the decompressed form are
    // cached apart. A path without a key is cached under its own text.
    const std::pair key{PackagePathKey(utf8).value_or(utf8), decompressed};
    auto found = cache_.find(key);
    if (found == cache_.end()) {
        auto bytes = files_.ReadAll(path);
        // A failure is cached as null, so a bad file is read and reported only once.
        found = cache_.emplace(key, bytes ? Load(std::move(*bytes), utf8, decompressed) : nullptr).first;
    }
    return found->second ? new SoundSourceImpl(found->second) : nullptr;
}

int32_t SoundImpl::Play(SoundSource* source)
{
    int32_t id = -1;
    std::string path;
    if (source != nullptr) {
        auto* impl = static_cast<SoundSourceImpl*>(source);
        id = mixer_.Start(impl->Data(), impl->GetIsLoopingMode(), impl->GetLoopStartingPoint());
        path = impl->Data()->Path();
    }
    // A null source is recorded too, with id -1 and an empty path.
    records_.push_back({SoundRecord::Kind::Play, id, std::move(path), 0});
    return id;
}

void SoundImpl::Stop(int32_t id)
{
    records_.push_back({SoundRecord::Kind::Stop, id, {}, 0});
    mixer_.Stop(id);
}

void SoundImpl::StopAll()
{
    mixer_.StopAll();
}

void SoundImpl::FadeOut(int32_t id, float seconds)
{
    records_.push_back({SoundRecord::Kind::FadeOut, id, {}, seconds});
    mixer_.FadeOut(id, seconds);
}

void SoundImpl::SetVolume(int32_t id, float volume)
{
    records_.push_back({SoundRecord::Kind::Volume, id, {}, volume});
    mixer_.SetVolume(id, volume);
}

}  // namespace eng::core
