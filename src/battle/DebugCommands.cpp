/*
 * Turns key pushes into cheat commands through one stored position, which first counts the matched
 * keys of a fixed sequence and, once that is complete, opens the command keys.
 */
#include "battle/DebugCommands.h"

#include "engine/core/Input.h"
#include "model/command/ClientCommands.h"

namespace Kw::Game {

namespace {

using eng::core::ButtonState;
using eng::core::Keys;

constexpr Keys kSequence[DebugCommands::kSequenceLength] = {Keys::J, Keys::U, Keys::M, Keys::B, Keys::O};

bool IsPushed(const eng::core::Keyboard& keyboard, Keys key)
{
    return keyboard.GetKeyState(key) == ButtonState::Push;
}

}  // namespace

KwM::ReferencePtr<KwM::Game::Command> DebugCommands::Poll(const eng::core::Keyboard& keyboard, bool offline)
{
    if (!offline) {
        return nullptr;
    }
    if (!IsArmed()) {
        // One poll matches at most one key, so the push that completes the sequence still returns
        // null and commands start with the next poll.
        if (IsPushed(keyboard, kSequence[position_])) {
            ++position_;
        }
        return nullptr;
    }
    // Pushed in the same frame, K wins over F and F over N, since a poll returns a single command.
    if (IsPushed(keyboard, Keys::K)) {
        return KwM::MakeReference<KwM::Game::Command_C2S_Cheat_KillAll>();
    }
    if (IsPushed(keyboard, Keys::F)) {
        return KwM::MakeReference<KwM::Game::Command_C2S_Cheat_Full>();
    }
    if (IsPushed(keyboard, Keys::N)) {
        return KwM::MakeReference<KwM::Game::Command_C2S_Cheat_EndWave>();
    }
    return nullptr;
}

}  // namespace Kw::Game
