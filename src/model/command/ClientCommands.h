#pragma once

// The commands that client worlds send: 0 goes to every peer, 1-17 to the server world, which
// alone acts on them. Each lists its fields with their defaults, then its wire layout, and says in
// which modal states it is granted.
//
// What a modal state cannot undo or answer within itself is not granted in it: the pause waits
// out a cut-in and never covers a finished stage, nothing moves the game to its next phase under a
// pause or a cut-in, and the debug commands do not reach a game that a cut-in or its result holds.
// What the peer's own game made before it saw the state (a hit, a shot, a purchase, a trap's
// attack, the tutorial's steps) stands whatever state it meets: refusing it would leave the peer
// showing what the server never did.

#include <array>
#include <cstdint>
#include <tuple>

#include "model/command/Command.h"
#include "model/command/CommandWire.h"

namespace KwM::Game {

// Where a pause can be lifted again: not over a cut-in, which would end under it with nothing to
// lift it, and not over a finished stage.
inline constexpr ModalStates kPausableStates{ModalState::kNotStarted, ModalState::kConversation,
                                             ModalState::kPreparation, ModalState::kWaves};
// The debug commands act where the player's keys reach the field, and under the pause, where the
// tutorial's own fill may meet it.
inline constexpr ModalStates kDebugCommandStates{ModalState::kNotStarted, ModalState::kConversation,
                                                 ModalState::kPreparation, ModalState::kWaves, ModalState::kPaused};

// The local heroine's state, every third client step.
class Command_C2A_Player : public CommandOf<0, Command_C2A_Player> {
public:
    static constexpr ModalStates kGrantedIn = ModalStates::Every();

    int32_t objectId = 0;
    float x = 0.0f;
    float y = 0.0f;
    float facingX = 0.0f;
    float facingY = 0.0f;
    uint8_t actionState = 0;

    static constexpr auto Fields()
    {
        using namespace Wire;
        return std::tuple{Raw(&Self::objectId), Coord(&Self::x), Coord(&Self::y), Angle(&Self::facingX, &Self::facingY),
                          ByteAsInt32(&Self::actionState)};
    }
};

class Command_C2S_EndConversation : public CommandOf<1, Command_C2S_EndConversation> {
public:
    static constexpr ModalStates kGrantedIn = {ModalState::kConversation};
};

class Command_C2S_Starting : public CommandOf<2, Command_C2S_Starting> {
public:
    static constexpr ModalStates kGrantedIn = {ModalState::kPreparation};

    int32_t playerNumber = -1;

    static constexpr auto Fields() { return std::tuple{Wire::Raw(&Self::playerNumber)}; }
};

// A skill of a heroine or enemy (1, 2, 3: first skill, second skill, spell), or a trap's attack (-1).
// The server world answers with the same fields in Command_S2C_Attack.
template <uint8_t Id, class Derived>
class AttackCommand : public CommandOf<Id, Derived> {
public:
    int32_t objectId = 0;
    int32_t skillNumber = -1;

    static constexpr auto Fields()
    {
        return std::tuple{Wire::Raw(&AttackCommand::objectId), Wire::Raw(&AttackCommand::skillNumber)};
    }
};

class Command_C2S_Attack : public AttackCommand<3, Command_C2S_Attack> {
public:
    static constexpr ModalStates kGrantedIn = ModalStates::Every();
};

// A hit that the sending client computed, already scaled by the target's efficacy.
class Command_C2S_Damage : public CommandOf<4, Command_C2S_Damage> {
public:
    static constexpr ModalStates kGrantedIn = ModalStates::Every();

    int32_t targetId = 0;
    int32_t damage = 0;
    int32_t attackerPlayerNumber = -1;
    uint8_t damageAttribute = 0;
    float knockBackX = 0.0f;
    float knockBackY = 0.0f;
    // The hit direction in the order positions are stored: x, height, y.
    float hitX = 0.0f;
    float hitHeight = 0.0f;
    float hitY = 0.0f;

    static constexpr auto Fields()
    {
        using namespace Wire;
        return std::tuple{Raw(&Self::targetId),   ByteAsInt32(&Self::damageAttribute), Raw(&Self::damage),
                          Raw(&Self::attackerPlayerNumber), Raw(&Self::knockBackX),     Raw(&Self::knockBackY),
                          Raw(&Self::hitX),       Raw(&Self::hitHeight),               Raw(&Self::hitY)};
    }
};

class Command_C2S_AddTrap : public CommandOf<5, Command_C2S_AddTrap> {
public:
    static constexpr ModalStates kGrantedIn = ModalStates::Every();

    int32_t playerNumber = 0;
    int32_t trapSlot = 0;
    float x = 0.0f;
    float y = 0.0f;
    float facingX = 0.0f;
    float facingY = 0.0f;

    static constexpr auto Fields()
    {
        using namespace Wire;
        return std::tuple{Raw(&Self::playerNumber), Raw(&Self::trapSlot), Raw(&Self::x),
                          Raw(&Self::y),            Raw(&Self::facingX),  Raw(&Self::facingY)};
    }
};

class Command_C2S_SellTrap : public CommandOf<6, Command_C2S_SellTrap> {
public:
    static constexpr ModalStates kGrantedIn = ModalStates::Every();

    int32_t trapId = -1;

    static constexpr auto Fields() { return std::tuple{Wire::Raw(&Self::trapId)}; }
};

class Command_C2S_ChangeTrapSlots : public CommandOf<7, Command_C2S_ChangeTrapSlots> {
public:
    static constexpr ModalStates kGrantedIn = ModalStates::Every();

    int32_t playerNumber = 0;
    std::array<uint8_t, 4> trapKinds{};

    static constexpr auto Fields() { return std::tuple{Wire::Raw(&Self::playerNumber), Wire::BytesAsInt32(&Self::trapKinds)}; }
};

class Command_C2S_Pause : public CommandOf<8, Command_C2S_Pause> {
public:
    static constexpr ModalStates kGrantedIn = kPausableStates;
};
class Command_C2S_Resume : public CommandOf<9, Command_C2S_Resume> {
public:
    static constexpr ModalStates kGrantedIn = {ModalState::kPaused};
};
// Sent by every peer as its own banner of the boss's cut-in ends, so a late one may come after the
// next boss's cut-in has begun: it names the cut-in it ends, by its boss, and ends no other.
class Command_C2S_FinishBossCutin : public CommandOf<10, Command_C2S_FinishBossCutin> {
public:
    static constexpr ModalStates kGrantedIn = {ModalState::kBossCutin};

    int32_t bossId = -1;  // none

    static constexpr auto Fields() { return std::tuple{Wire::Raw(&Self::bossId)}; }
};
class Command_C2S_Return : public CommandOf<11, Command_C2S_Return> {
public:
    static constexpr ModalStates kGrantedIn = ModalStates::Every();
};
class Command_C2S_UFOEnabled : public CommandOf<12, Command_C2S_UFOEnabled> {
public:
    static constexpr ModalStates kGrantedIn = ModalStates::Every();
};
class Command_C2S_Cheat_KillAll : public CommandOf<13, Command_C2S_Cheat_KillAll> {
public:
    static constexpr ModalStates kGrantedIn = kDebugCommandStates;
};
class Command_C2S_Cheat_Full : public CommandOf<14, Command_C2S_Cheat_Full> {
public:
    static constexpr ModalStates kGrantedIn = kDebugCommandStates;
};
class Command_C2S_Cheat_EndWave : public CommandOf<15, Command_C2S_Cheat_EndWave> {
public:
    static constexpr ModalStates kGrantedIn = kDebugCommandStates;
};
class Command_C2S_Cheat_SaveState : public CommandOf<16, Command_C2S_Cheat_SaveState> {
public:
    static constexpr ModalStates kGrantedIn = kDebugCommandStates;
};
class Command_C2S_Cheat_LoadState : public CommandOf<17, Command_C2S_Cheat_LoadState> {
public:
    static constexpr ModalStates kGrantedIn = kDebugCommandStates;
};

}  // namespace KwM::Game
