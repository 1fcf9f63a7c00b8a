#pragma once

#include <cstdint>

#include "model/command/Command.h"

namespace eng::core {
class Keyboard;
}

namespace Kw::Game {

// The battle's debug commands: five key pushes in order (J, U, M, B, O; other keys in between
// leave the sequence where it is) arm them for the rest of the battle, and then K kills every
// enemy, F fills every heroine's MP and the spell gauge, and N ends the wave. Only an offline game
// arms them; a host ignores them from anyone else anyway.
class DebugCommands {
public:
    static constexpr int32_t kSequenceLength = 5;

    // Watches the keys pushed in this frame; once armed, returns the command of a debug key pushed
    // (null for none). A game that is not offline neither advances nor arms the sequence.
    KwM::ReferencePtr<KwM::Game::Command> Poll(const eng::core::Keyboard& keyboard, bool offline);

    bool IsArmed() const { return position_ == kSequenceLength; }
    int32_t GetPosition() const { return position_; }

private:
    int32_t position_ = 0;
};

}  // namespace Kw::Game
