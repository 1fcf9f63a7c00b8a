#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include "engine/core/impl/SoundData.h"

namespace eng::core {

// Mixes the running plays into 16-bit stereo. Called from the audio thread (Mix) and the main
// thread (everything else); a mutex guards the plays.
class Mixer {
public:
    // A new play at full volume; its id.
    int32_t Start(const std::shared_ptr<const SoundData>& sound, bool looping, float loopStartSeconds);
    bool IsPlaying(int32_t id) const;
    void Stop(int32_t id);
    void StopAll();
    void FadeOut(int32_t id, float seconds);
    void SetVolume(int32_t id, float volume);
    size_t PlayCount() const;

    // Writes `frames` stereo frames of the mix to `out` and moves every play on.
    void Mix(int16_t* out, size_t frames);
    // Moves every play on by `frames` without output (the headless core's clock).
    void Advance(size_t frames);

private:
    struct Play {
        int32_t id;
        std::unique_ptr<SoundData::Reader> reader;  // null for a sound that cannot be read: no frames
        size_t length = 0;
        size_t frame = 0;
        bool looping = false;
        size_t loopStart = 0;
        float volume = 1;
        float fade = 1;      // fade-out gain
        float fadeStep = 0;  // taken off `fade` per frame while fading out
    };

    Play* Find(int32_t id);
    // Adds one play's frames into `accumulator`, or with none only moves it on without reading its
    // sound; false once it has ended.
    static bool MixPlay(Play& play, int32_t* accumulator, size_t frames);
    // Adds `count` frames of `samples` (none when there is no accumulator) at the play's gain,
    // fading; false once faded out.
    static bool Accumulate(Play& play, std::span<const int16_t> samples, int32_t* accumulator, size_t count);

    mutable std::mutex mutex_;
    std::vector<Play> plays_;
    int32_t nextId_ = 0;
    std::vector<int32_t> accumulator_;
};

}  // namespace eng::core
