#pragma once

#include <cstdint>
#include <string>

#include "engine/core/ReferenceObject.h"

namespace eng::core {

// A loaded ".ogg" or ".wav" sound. A play keeps its own reference to the sound, so a sound goes on
// playing after the program drops its source.
class SoundSource : public ReferenceObject {
public:
    virtual void SetIsLoopingMode(bool looping) = 0;
    virtual bool GetIsLoopingMode() const = 0;
    // Where a looping play starts again after reaching the end, in seconds from the start.
    virtual void SetLoopStartingPoint(float seconds) = 0;
    virtual float GetLoopStartingPoint() const = 0;
    virtual float GetLength() const = 0;
};

// Plays sound sources. Play ids count up from 0; every operation accepts any id, including the -1
// of a play of no source and the ids of plays that have ended, and then does nothing.
class Sound {
public:
    // Loads a sound (cached by path and flag). Decompressed, it is decoded whole now; otherwise an
    // Ogg Vorbis file at the mixer's rate (music, voices) is kept as it is and each play decodes it
    // as it goes, and any other file is decoded whole all the same. Null when the file is missing or
    // cannot be read as a sound.
    virtual SoundSource* CreateSoundSource(const std::u16string& path, bool decompressed) = 0;
    // Starts a play at full volume; -1 for a null source.
    virtual int32_t Play(SoundSource* source) = 0;
    virtual bool IsPlaying(int32_t id) const = 0;
    virtual void Stop(int32_t id) = 0;
    virtual void StopAll() = 0;
    // Lowers the play's volume to 0 over `seconds`, then stops it.
    virtual void FadeOut(int32_t id, float seconds) = 0;
    // Volume of a play, 0 to 1 (values outside are clamped).
    virtual void SetVolume(int32_t id, float volume) = 0;

protected:
    virtual ~Sound() = default;
};

}  // namespace eng::core
