/*
 * Runs all plays forward together and sums them into 16-bit stereo. Start adds a play; Mix and
 * Advance pass each one to MixPlay and drop those that return false. Advance gives no accumulator,
 * so time and fades pass without sound being read. The public methods take the mutex, while Find,
 * MixPlay and Accumulate expect it to be held, as one thread cannot lock it twice.
 */
#include "engine/core/impl/Mixer.h"

#include <algorithm>
#include <cmath>

namespace eng::core {

int32_t Mixer::Start(const std::shared_ptr<const SoundData>& sound, bool looping, float loopStartSeconds)
{
    // Opening a decoder reads the file's headers: not under the lock the audio thread waits on.
    auto reader = sound->OpenReader();
    // With no reader the length is 0, and the next block of frames drops the play, looping or not.
    const size_t length = reader ? sound->Frames() : 0;
    std::lock_guard lock(mutex_);
    Play play{nextId_++, std::move(reader), length};
    play.looping = looping;
    const float start = std::isfinite(loopStartSeconds) ? std::max(0.0f, loopStartSeconds) : 0.0f;
    // A loop start at or past the end loops the whole sound.
    const double startFrame = static_cast<double>(start) * SoundData::kRate;
    play.loopStart = startFrame < static_cast<double>(length) ? static_cast<size_t>(startFrame) : 0;
    plays_.push_back(std::move(play));
    return plays_.back().id;
}

Mixer::Play* Mixer::Find(int32_t id)
{
    // The pointer holds only while the lock does, as other calls may move or erase plays.
    const auto found = std::find_if(plays_.begin(), plays_.end(), [&](const Play& p) { return p.id == id; });
    return found != plays_.end() ? &*found : nullptr;
}

bool Mixer::IsPlaying(int32_t id) const
{
    std::lock_guard lock(mutex_);
    return std::any_of(plays_.begin(), plays_.end(), [&](const Play& p) { return p.id == id; });
}

void Mixer::Stop(int32_t id)
{
    std::lock_guard lock(mutex_);
    std::erase_if(plays_, [&](const Play& p) { return p.id == id; });
}

void Mixer::StopAll()
{
    std::lock_guard lock(mutex_);
    plays_.clear();
}

void Mixer::FadeOut(int32_t id, float seconds)
{
    std::lock_guard lock(mutex_);
    if (Play* play = Find(id)) {
        // From full gain, 100 frames give a step of 0.01. A fade begun at gain 0.5 divides that
        // gain, so it still takes the time asked for.
        const float frames = std::isfinite(seconds) ? seconds * SoundData::kRate : 0.0f;
        // No time to fade: the play ends at once.
        play->fadeStep = frames >= 1 ? play->fade / frames : play->fade;
    }
}

void Mixer::SetVolume(int32_t id, float volume)
{
    std::lock_guard lock(mutex_);
    if (Play* play = Find(id)) {
        // Checked first because clamp would let NaN through.
        play->volume = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
    }
}

size_t Mixer::PlayCount() const
{
    std::lock_guard lock(mutex_);
    return plays_.size();
}

bool Mixer::MixPlay(Play& play, int32_t* accumulator, size_t frames)
{
    while (frames > 0) {
        if (play.frame >= play.length) {
            // A zero length would loop here for ever, so it ends even a looping play.
            if (!play.looping || play.length == 0) {
                return false;
            }
            play.frame = play.loopStart;
        }
        // Stops at the sound's end so that a loop can wrap inside a block: length 1000, frame 900
        // and 256 wanted give 100 frames, then 156 from a loopStart of 200.
        size_t count = std::min(frames, play.length - play.frame);
        std::span<const int16_t> samples;
        if (accumulator != nullptr) {
            samples = play.reader->Read(play.frame, count);
            // A sound that cannot be read on ends early; a loop that cannot even be started again
            // ends the play.
            if (samples.empty()) {
                if (!play.looping || play.frame == play.loopStart) {
                    return false;
                }
                // Jumping to the end makes the next pass wrap to loopStart.
                play.frame = play.length;
                continue;
            }
            count = samples.size() / SoundData::kChannels;
        }
        if (!Accumulate(play, samples, accumulator, count)) {
            return false;
        }
        play.frame += count;
        frames -= count;
        if (accumulator != nullptr) {
            accumulator += count * SoundData::kChannels;
        }
    }
    return true;
}

bool Mixer::Accumulate(Play& play, std::span<const int16_t> samples, int32_t* accumulator, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        if (play.fadeStep > 0) {
            // Lowered before the frame is added, so a step as large as the gain ends the play
            // without another sample.
            play.fade -= play.fadeStep;
            if (play.fade <= 0) {
                return false;
            }
        }
        if (accumulator != nullptr) {
            const float gain = play.volume * play.fade;
            accumulator[2 * i] += static_cast<int32_t>(samples[2 * i] * gain);
            accumulator[2 * i + 1] += static_cast<int32_t>(samples[2 * i + 1] * gain);
        }
    }
    return true;
}

void Mixer::Mix(int16_t* out, size_t frames)
{
    std::lock_guard lock(mutex_);
    accumulator_.assign(frames * 2, 0);
    std::erase_if(plays_, [&](Play& play) { return !MixPlay(play, accumulator_.data(), frames); });
    for (size_t i = 0; i < frames * 2; ++i) {
        // Clipped only after all plays are summed: 30000 and 30000 give 32767.
        out[i] = static_cast<int16_t>(std::clamp(accumulator_[i], -32768, 32767));
    }
}

void Mixer::Advance(size_t frames)
{
    std::lock_guard lock(mutex_);
    std::erase_if(plays_, [&](Play& play) { return !MixPlay(play, nullptr, frames); });
}

}  // namespace eng::core
