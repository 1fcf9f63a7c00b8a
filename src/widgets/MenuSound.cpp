/*
 * Loads and plays the menu effects and ends the current music by fading or stopping it. Both
 * endings share one template, which hands the playing id to the given action before the shared
 * music record is cleared.
 */
#include "widgets/MenuSound.h"

#include "engine/Engine.h"
#include "services/GameSound.h"

namespace Kw::Scenes {

namespace {

// Ends the current music with `end` (when music is loaded), then forgets it.
template <typename End>
void EndBGM(End&& end)
{
    auto& bgm = CurrentBGM();
    if (!bgm.source) {
        return;
    }
    if (auto* sound = eng::Engine::GetSound()) {
        end(*sound, bgm.playId);
    }
    // Runs even when the engine has no sound object, so the source is released and the id reset in
    // either case.
    ReleaseBGM();
    bgm.playId = -1;
}

}  // namespace

std::shared_ptr<eng::SoundSource> LoadMenuSound(const std::u16string& path)
{
    return eng::LoadSoundSource(path, true);
}

void PlayMenuSound(const std::u16string& path)
{
    PlaySE(LoadMenuSound(path), 1.0f);
}

void FadeOutBGM(float seconds)
{
    EndBGM([seconds](eng::core::Sound& sound, int32_t id) { sound.FadeOut(id, seconds); });
}

void StopBGM()
{
    EndBGM([](eng::core::Sound& sound, int32_t id) { sound.Stop(id); });
}

}  // namespace Kw::Scenes
