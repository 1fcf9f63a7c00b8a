/*
 * Plays the sounds and one-shot effects of the views. PlayCue hands the two halves of a cue to
 * PlayViewSound and ShowEffect, and each skips an empty path by itself, so a cue may carry either
 * part alone.
 */
#include "view/EffectCue.h"

#include <string>

#include "engine/Engine.h"
#include "engine/Layer2D.h"
#include "engine/Resources.h"
#include "model/client/World.h"
#include "model/common/GameState.h"
#include "services/GameSound.h"
#include "view/Effect.h"

namespace Kw::Game {

bool ShowsCreatedEffects(const KwM::Game::World* world)
{
    // The comparison is strict, so the conversation phase itself still shows nothing. Null is
    // tested first because the phase is read through the pointer.
    return world != nullptr && world->phase > KwM::Game::kStateConversation;
}

void PlayViewSound(std::u16string_view path)
{
    if (!path.empty()) {
        PlaySE(eng::LoadSoundSource(std::u16string(path), true), 1.0f);
    }
}

void ShowEffect(std::u16string_view path, float scale, eng::core::Vector2DF position, eng::Layer2D* layer)
{
    if (path.empty()) {
        return;
    }
    auto effect = MakeEffectView(path);
    effect->SetPosition(position.X, position.Y);
    effect->SetScale(scale, scale);
    if (layer != nullptr) {
        layer->AddObject(effect);
    } else {
        eng::Engine::AddObject2D(effect);
    }
}

void PlayCue(const EffectCue& cue, eng::core::Vector2DF position, eng::Layer2D* layer)
{
    PlayViewSound(cue.sound);
    ShowEffect(cue.effect, cue.scale, position, layer);
}

}  // namespace Kw::Game
