#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/Resources.h"

// The game's music, voices and sound effects, started at the player's volume options. Main thread
// only, while the engine runs.

// The music PlayBGM started: its source (empty when none) and its play id (-1 when none).
struct CurrentBGMState {
    std::shared_ptr<eng::SoundSource> source;
    int32_t playId = -1;
};
CurrentBGMState& CurrentBGM();

// The play id of the last voice or sound effect started (-1 before the first).
int32_t LastSoundPlayId();

// The engine volume of an option volume (0-10; values outside are brought into that range, so a
// damaged setting cannot amplify) times the caller's scale.
float OptionVolume(int32_t setting, float scale);

// Fades out the current music over 1 s, then plays the file looping from `loopStart` seconds at
// the BGM volume times `scale`. A missing file leaves no music playing.
void PlayBGM(const std::u16string& path, float loopStart, float scale);
// Plays name + ".ogg", else name + ".wav", at the voice volume, fading out the last voice or sound
// effect over 0.2 s. Without either file nothing changes.
void PlayVoice(const std::u16string& name);
// Plays the file (or nothing, when it is missing) at the SE volume times `scale`.
void PlaySEFile(const std::u16string& path, float scale);
// Plays a source loaded before (an empty one plays nothing) at the SE volume times `scale`.
void PlaySE(const std::shared_ptr<eng::SoundSource>& source, float scale);

// Drops the current music's source; the play id stays for the caller's fade.
void ReleaseBGM();
// Shut-down: drops the music and forgets every play id, before the engine closes.
void ReleaseBGMAtExit();
