#pragma once

// The one table of command types, by id. The batch decoder finds a command's class here, both
// worlds the modal states each command is granted in, and the table is checked at compile time to
// name ids 0-39 each once, in order, each type saying its modal states.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "model/command/ClientCommands.h"
#include "model/command/ServerCommands.h"

namespace KwM::Game {

template <class... T>
struct CommandTypeList {
    static_assert((SaysItsModalStates<T> && ...),
                  "every command says in which modal states it is granted (kGrantedIn)");

    static constexpr size_t kCount = sizeof...(T);
    static constexpr std::array<uint8_t, kCount> kIds{T::kId...};
    static constexpr std::array<ModalStates, kCount> kGrantedIn{T::kGrantedIn...};

    // Calls visit.template operator()<T>() for every type, in table order.
    template <class Visitor>
    static void ForEach(Visitor&& visit)
    {
        (visit.template operator()<T>(), ...);
    }
};

using CommandTypes = CommandTypeList<
    Command_C2A_Player, Command_C2S_EndConversation, Command_C2S_Starting, Command_C2S_Attack, Command_C2S_Damage,
    Command_C2S_AddTrap, Command_C2S_SellTrap, Command_C2S_ChangeTrapSlots, Command_C2S_Pause, Command_C2S_Resume,
    Command_C2S_FinishBossCutin, Command_C2S_Return, Command_C2S_UFOEnabled, Command_C2S_Cheat_KillAll,
    Command_C2S_Cheat_Full, Command_C2S_Cheat_EndWave, Command_C2S_Cheat_SaveState, Command_C2S_Cheat_LoadState,
    Command_S2C_CharactorState, Command_S2C_CharactorStateCreated, Command_S2C_Attack, Command_S2C_Damage,
    Command_S2C_Die, Command_S2C_ShowingCutin, Command_S2C_State, Command_S2C_IncVisualAffecter,
    Command_S2C_DecVisualAffecter, Command_S2C_IncObjectAffecter, Command_S2C_DecObjectAffecter,
    Command_S2C_WarpCharacter, Command_S2C_KnockBack, Command_S2C_Escape, Command_S2C_Alert, Command_S2C_ComboVoice,
    Command_S2C_GetItem, Command_S2C_DetermineStageResult, Command_S2C_BossCutin, Command_S2C_Pause,
    Command_S2C_Resume, Command_S2C_Achievement>;

// True when the table at position i holds id i for every i: every id from 0 up is there, once.
constexpr bool IdsAreDenseAndUnique(std::span<const uint8_t> ids)
{
    for (size_t i = 0; i < ids.size(); ++i) {
        if (ids[i] != i) {
            return false;
        }
    }
    return true;
}

static_assert(CommandTypes::kCount == 40);
static_assert(IdsAreDenseAndUnique(CommandTypes::kIds), "the command table must list ids 0-39 once each, in order");

// Whether a command of the id is granted in the state; an id of no command is granted nowhere.
constexpr bool IsGrantedIn(uint8_t id, ModalState state)
{
    return id < CommandTypes::kCount && CommandTypes::kGrantedIn[id].Has(state);
}

}  // namespace KwM::Game
