#pragma once

// What stands over a game when a request meets it, and in which of those states each command is
// granted. Every command class says it (CommandTable.h checks that each does), and both worlds
// read it: the server before it acts on a peer's command, the client before it sends one.

#include <concepts>
#include <cstdint>
#include <initializer_list>

#include "model/common/GameState.h"

namespace KwM::Game {

// One at a time: a pause stands over a boss's cut-in, and either over the phase.
enum class ModalState : uint8_t {
    kNotStarted,    // the first tick has not set the first phase yet
    kConversation,  // the story speaks
    kPreparation,
    kWaves,
    kPaused,
    kBossCutin,
    kResult,  // cleared, failed or given up; the last
};
inline constexpr int32_t kModalStateCount = static_cast<int32_t>(ModalState::kResult) + 1;

// The state a world is in, from its pause, its cut-in and its phase.
constexpr ModalState ModalStateOf(bool paused, bool bossCutin, GameState phase)
{
    if (paused) return ModalState::kPaused;
    if (bossCutin) return ModalState::kBossCutin;
    switch (phase) {
    case kStateNotStarted: return ModalState::kNotStarted;
    case kStateConversation: return ModalState::kConversation;
    case kStatePreparation: return ModalState::kPreparation;
    case kStateWave: return ModalState::kWaves;
    default: return ModalState::kResult;
    }
}

// A set of modal states: those in which a command is granted.
class ModalStates {
public:
    constexpr ModalStates(std::initializer_list<ModalState> states)
    {
        for (const ModalState state : states) bits_ |= Bit(state);
    }
    static constexpr ModalStates Every()
    {
        ModalStates every{};
        every.bits_ = (1u << kModalStateCount) - 1;
        return every;
    }
    constexpr bool Has(ModalState state) const { return (bits_ & Bit(state)) != 0; }
    constexpr bool operator==(const ModalStates&) const = default;

private:
    static constexpr uint8_t Bit(ModalState state) { return static_cast<uint8_t>(1u << static_cast<uint8_t>(state)); }

    uint8_t bits_ = 0;
};

// A command class says itself in which modal states it is granted, as kGrantedIn: its base gives
// none, so that a new command cannot leave it out.
template <class T>
concept SaysItsModalStates = std::convertible_to<decltype(T::kGrantedIn), ModalStates>;

}  // namespace KwM::Game
