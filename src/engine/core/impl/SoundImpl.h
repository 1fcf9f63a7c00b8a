#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Recorder.h"
#include "engine/core/Sound.h"
#include "engine/core/impl/Counted.h"
#include "engine/core/impl/Mixer.h"
#include "engine/core/impl/PackageFileSystem.h"

namespace eng::core {

class SoundSourceImpl : public Counted<SoundSource> {
public:
    explicit SoundSourceImpl(std::shared_ptr<const SoundData> data) : data_(std::move(data)) {}
    void SetIsLoopingMode(bool looping) override { looping_ = looping; }
    bool GetIsLoopingMode() const override { return looping_; }
    void SetLoopStartingPoint(float seconds) override { loopStart_ = seconds; }
    float GetLoopStartingPoint() const override { return loopStart_; }
    float GetLength() const override { return data_->Seconds(); }
    const std::shared_ptr<const SoundData>& Data() const { return data_; }

private:
    std::shared_ptr<const SoundData> data_;
    bool looping_ = false;
    float loopStart_ = 0;
};

// Plays through SDL's audio device (or, headless, only on the mixer's clock) and records every call.
class SoundImpl : public Sound {
public:
    SoundImpl(PackageFileSystem& files, std::vector<SoundRecord>& records) : files_(files), records_(records) {}
    ~SoundImpl() override { CloseDevice(); }

    // Opens SDL's default audio device; false leaves sound silent (plays still run on the clock).
    bool OpenDevice();
    void CloseDevice();
    // Moves plays on when no device does (headless): called once per frame.
    void AdvanceClock(float seconds);
    void ClearCache() { cache_.clear(); }
    // Drops the sounds that only the cache holds (none playing, no source made of them).
    void DropUnused()
    {
        std::erase_if(cache_, [](const auto& entry) { return entry.second && entry.second.use_count() == 1; });
    }
    Mixer& GetMixer() { return mixer_; }

    SoundSource* CreateSoundSource(const std::u16string& path, bool decompressed) override;
    int32_t Play(SoundSource* source) override;
    bool IsPlaying(int32_t id) const override { return mixer_.IsPlaying(id); }
    void Stop(int32_t id) override;
    void StopAll() override;
    void FadeOut(int32_t id, float seconds) override;
    void SetVolume(int32_t id, float volume) override;

private:
    static std::shared_ptr<const SoundData> Load(std::vector<uint8_t> bytes, const std::string& path,
                                                 bool decompressed);
    static void Callback(void* self, uint8_t* stream, int bytes);

    PackageFileSystem& files_;
    std::vector<SoundRecord>& records_;
    Mixer mixer_;
    uint32_t device_ = 0;
    double clockFrames_ = 0;
    // By path and by whether the sound was asked for decoded whole.
    std::map<std::pair<std::string, bool>, std::shared_ptr<const SoundData>> cache_;
};

}  // namespace eng::core
