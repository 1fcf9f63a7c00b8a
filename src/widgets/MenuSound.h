#pragma once

#include <memory>
#include <string>

#include "engine/Resources.h"

// The front end's sounds: the menu sound effects and the ways a screen ends the music.
namespace Kw::Scenes {

inline constexpr const char16_t* kCursorInSound = u"SoundEffect/GameUI/CursorIn.wav";
inline constexpr const char16_t* kEnterTitleSound = u"SoundEffect/GameUI/EnterTitle.wav";
inline constexpr const char16_t* kEnterMiniSound = u"SoundEffect/GameUI/EnterMini.wav";
inline constexpr const char16_t* kEnterMicroSound = u"SoundEffect/GameUI/EnterMicro.wav";
inline constexpr const char16_t* kCancelSound = u"SoundEffect/GameUI/Cancel.wav";

// The music of the stage select and the online lounge, looping from its second bar.
inline constexpr const char16_t* kMenuMusic = u"BGM/Menu.ogg";
inline constexpr float kMenuMusicLoopStart = 7.11f;

// A menu sound, loaded decompressed (empty when the file is missing).
std::shared_ptr<eng::SoundSource> LoadMenuSound(const std::u16string& path);
// Plays a menu sound once at the SE volume.
void PlayMenuSound(const std::u16string& path);

// Fades the current music out over `seconds` and forgets it.
void FadeOutBGM(float seconds);
// How long the music fades out when a screen leaves with it.
inline constexpr float kMusicFadeSeconds = 1.0f;
// Stops the current music at once and forgets it.
void StopBGM();

}  // namespace Kw::Scenes
