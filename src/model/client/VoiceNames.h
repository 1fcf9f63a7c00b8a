#pragma once

#include <cstdint>
#include <string>

namespace KwM::Game {

// The voice lines the battle plays, as paths without extension under "SoundEffect/GameVoice/".
// Both give an empty string for a kind (or a voice index outside 0-6) that has no voice.

// Voice index: 0 a wave starts, 1 a later wave's preparation, 2 the stage is cleared, 3 the combo
// voice, 4 Sub1, 5 Sub2, 6 Spell.
std::u16string GetHeroineVoice(uint8_t heroineKind, int32_t voiceIndex);
// The line a named enemy speaks when its boss cut-in starts on the given stage and wave.
std::u16string GetBossVoice(uint8_t enemyKind, char16_t routeLetter, int32_t chapter, int32_t waveIndex);

}  // namespace KwM::Game
