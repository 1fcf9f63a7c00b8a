#pragma once

#include <cstdint>

#include "services/InputDoor.h"

namespace Kw::Game {

// The battle's actions, each read from its keys, mouse button and first-gamepad button (either
// input is enough; a pad counts only while it is connected).
enum class BattleAction : uint8_t {
    FastMove,          // Space, pad 10
    Attack,            // left mouse button (also places and sells traps), pad 11
    Skill1,            // Q, pad 4
    Skill2,            // E, pad 5
    LastWord,          // left Shift, pad 3
    PreviousSlot,      // pad 12
    NextSlot,          // pad 13
    Pause,             // Escape, pad 17
    StartWaves,        // G, pad 16
    NextStep,          // left mouse button, pad 7: the conversation's next line
    FastConversation,  // left Control, pad 8
    SkipConversation,  // the key below W, pad 6
    Leave,             // right mouse button, Enter, pad 7: out of the result
    Aim,               // right mouse button: towards the mouse
};

namespace BattleInput {

// Read through the door for the battle's layer: nothing while another layer lies over it.
// Pushed in this frame.
bool Pushed(const InputDoor::LayerInput& input, BattleAction action);
// Held from an earlier frame on (not in the frame it was pushed).
bool Held(const InputDoor::LayerInput& input, BattleAction action);
// The command slot (0-5) of the first of the number keys 1-6 pushed in this frame; -1 for none.
int32_t PushedSlotKey(const InputDoor::LayerInput& input);

}  // namespace BattleInput

}  // namespace Kw::Game
