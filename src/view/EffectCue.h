#pragma once

#include <string_view>

#include "engine/core/Types.h"

namespace eng {
class Layer2D;
}

namespace KwM::Game {
class World;
}

namespace Kw::Game {

// A one-shot effect with its even scale and the sound played with it; an empty path or sound
// switches that part off.
struct EffectCue {
    std::u16string_view effect{};
    float scale = 1.0f;
    std::u16string_view sound{};
};

// Whether objects that appear now show their created effect: not while the game starts or during
// its opening conversation, nor outside a world.
bool ShowsCreatedEffects(const KwM::Game::World* world);

// Plays a sound file at the SE volume; nothing for an empty path or a missing file.
void PlayViewSound(std::u16string_view path);
// Shows a one-shot effect at a screen point in `layer`, or in the current scene's first 2D layer
// when `layer` is null. Nothing for an empty path.
void ShowEffect(std::u16string_view path, float scale, eng::core::Vector2DF position, eng::Layer2D* layer);
// The cue's sound and effect.
void PlayCue(const EffectCue& cue, eng::core::Vector2DF position, eng::Layer2D* layer);

}  // namespace Kw::Game
