#pragma once

// The commands that client worlds send: 0 goes to every peer, 1-17 to the server world, which
// alone acts on them. Each lists its fields with their defaults, then its wire layout.

#include <array>
#include <cstdint>
#include <tuple>

#include "model/command/Command.h"
#include "model/command/CommandWire.h"

namespace KwM::Game {

// The local heroine's state, every third client step.
class Command_C2A_Player : public CommandOf<0, Command_C2A_Player> {
public:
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

class Command_C2S_EndConversation : public CommandOf<1, Command_C2S_EndConversation> {};

class Command_C2S_Starting : public CommandOf<2, Command_C2S_Starting> {
public:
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

class Command_C2S_Attack : public AttackCommand<3, Command_C2S_Attack> {};

// A hit that the sending client computed, already scaled by the target's efficacy.
class Command_C2S_Damage : public CommandOf<4, Command_C2S_Damage> {
public:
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
    int32_t trapId = -1;

    static constexpr auto Fields() { return std::tuple{Wire::Raw(&Self::trapId)}; }
};

class Command_C2S_ChangeTrapSlots : public CommandOf<7, Command_C2S_ChangeTrapSlots> {
public:
    int32_t playerNumber = 0;
    std::array<uint8_t, 4> trapKinds{};

    static constexpr auto Fields() { return std::tuple{Wire::Raw(&Self::playerNumber), Wire::BytesAsInt32(&Self::trapKinds)}; }
};

class Command_C2S_Pause : public CommandOf<8, Command_C2S_Pause> {};
class Command_C2S_Resume : public CommandOf<9, Command_C2S_Resume> {};
class Command_C2S_FinishBossCutin : public CommandOf<10, Command_C2S_FinishBossCutin> {};
class Command_C2S_Return : public CommandOf<11, Command_C2S_Return> {};
class Command_C2S_UFOEnabled : public CommandOf<12, Command_C2S_UFOEnabled> {};
class Command_C2S_Cheat_KillAll : public CommandOf<13, Command_C2S_Cheat_KillAll> {};
class Command_C2S_Cheat_Full : public CommandOf<14, Command_C2S_Cheat_Full> {};
class Command_C2S_Cheat_EndWave : public CommandOf<15, Command_C2S_Cheat_EndWave> {};
class Command_C2S_Cheat_SaveState : public CommandOf<16, Command_C2S_Cheat_SaveState> {};
class Command_C2S_Cheat_LoadState : public CommandOf<17, Command_C2S_Cheat_LoadState> {};

}  // namespace KwM::Game
