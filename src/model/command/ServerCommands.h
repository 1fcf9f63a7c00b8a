#pragma once

// The commands that the server world sends to every client world (ids 18-39). Each lists its
// fields with their defaults, then its wire layout, and says in which modal states a client world
// takes it.

#include <cstdint>
#include <tuple>
#include <vector>

#include "model/command/ClientCommands.h"  // AttackCommand, shared with Command_C2S_Attack
#include "model/command/Command.h"
#include "model/command/CommandWire.h"
#include "model/common/GameState.h"

namespace KwM::Game {

// The server's word is what the game is: a client world takes it whatever stands over its game.
inline constexpr ModalStates kServersWord = ModalStates::Every();

// The periodic state of a live object, in every batch.
class Command_S2C_CharactorState : public CommandOf<18, Command_S2C_CharactorState> {
public:
    static constexpr ModalStates kGrantedIn = kServersWord;

    int32_t objectId = 0;
    uint8_t actionState = 0;
    uint8_t side = 0;  // 1 while an enemy is hostile to the players
    uint16_t hp = 0;
    uint16_t mp = 0;
    float facingX = 0.0f;
    float facingY = 0.0f;
    float x = 0.0f;
    float y = 0.0f;
    float height = 0.0f;

    static constexpr auto Fields()
    {
        using namespace Wire;
        return std::tuple{Raw(&Self::objectId), Raw(&Self::side),  Raw(&Self::actionState),
                          Raw(&Self::hp),       Raw(&Self::mp),    Coord(&Self::x),
                          Coord(&Self::y),      Raw(&Self::height), Angle(&Self::facingX, &Self::facingY)};
    }
};

// The first record of an object the client worlds do not know yet: enough to create its mirror.
class Command_S2C_CharactorStateCreated : public CommandOf<19, Command_S2C_CharactorStateCreated> {
public:
    static constexpr ModalStates kGrantedIn = kServersWord;

    int32_t objectId = 0;
    int8_t playerNumber = 0;  // a heroine's player or a trap's owner; -1 for an enemy
    int8_t variant = 0;       // an enemy's owner player (-1 for a stage enemy) or a bullet's attacker
    uint8_t objectType = 0;   // 0 heroine, 1 enemy, 2 trap, 3 bullet, 4 item
    uint8_t kind = 0;
    uint8_t actionState = 0;
    uint8_t side = 0;
    uint16_t hpOrSize = 0;  // a bullet's size times 32
    uint16_t mp = 0;        // a heroine's MP, an enemy's maximum HP (both rounded up as the HP)
    uint8_t parameterIndex = 0;  // an enemy's stage parameter record or a trap's slot (255: none)
    float facingX = 0.0f;
    float facingY = 0.0f;
    float x = 0.0f;
    float y = 0.0f;
    float height = 0.0f;

    static constexpr auto Fields()
    {
        using namespace Wire;
        return std::tuple{Raw(&Self::objectId),    Raw(&Self::objectType), Raw(&Self::kind),
                          Raw(&Self::side),        Raw(&Self::actionState), Raw(&Self::playerNumber),
                          Raw(&Self::variant),     Raw(&Self::hpOrSize),    Raw(&Self::mp),
                          Raw(&Self::parameterIndex), Coord(&Self::x),       Coord(&Self::y),
                          Raw(&Self::height),      Angle(&Self::facingX, &Self::facingY)};
    }
};

class Command_S2C_Attack : public AttackCommand<20, Command_S2C_Attack> {
public:
    static constexpr ModalStates kGrantedIn = kServersWord;
};

class Command_S2C_Damage : public CommandOf<21, Command_S2C_Damage> {
public:
    static constexpr ModalStates kGrantedIn = kServersWord;

    int32_t objectId = 0;
    int32_t damage = 0;
    // The hit direction as positions are stored: x, height, y.
    float hitX = 0.0f;
    float hitHeight = 0.0f;
    float hitY = 0.0f;

    static constexpr auto Fields()
    {
        using namespace Wire;
        return std::tuple{Raw(&Self::objectId), Raw(&Self::damage), Raw(&Self::hitX), Raw(&Self::hitHeight),
                          Raw(&Self::hitY)};
    }
};

class Command_S2C_Die : public CommandOf<22, Command_S2C_Die> {
public:
    static constexpr ModalStates kGrantedIn = kServersWord;

    int32_t objectId = 0;
    int32_t money = 0;
    int32_t scoreWeight = 0;
    int32_t comboCount = 0;

    static constexpr auto Fields()
    {
        using namespace Wire;
        return std::tuple{Raw(&Self::objectId), Raw(&Self::scoreWeight), Raw(&Self::comboCount), Raw(&Self::money)};
    }
};

class Command_S2C_ShowingCutin : public CommandOf<23, Command_S2C_ShowingCutin> {
public:
    static constexpr ModalStates kGrantedIn = kServersWord;

    uint8_t heroineKind = 0;

    static constexpr auto Fields() { return std::tuple{Wire::ByteAsInt32(&Self::heroineKind)}; }
};

// The team's state, first in every batch.
class Command_S2C_State : public CommandOf<24, Command_S2C_State> {
public:
    static constexpr ModalStates kGrantedIn = kServersWord;

    GameState gameState = kStateNotStarted;
    uint8_t life = 0;
    uint8_t shield = 0;
    uint16_t money = 0;
    int32_t waveIndex = 0;  // waves finished
    float spellGauge = 0.0f;
    std::vector<int32_t> respawnCountdowns;  // one per player
    std::vector<bool> startFlags;            // one per player, as many as countdowns

    static constexpr auto Fields()
    {
        using namespace Wire;
        return std::tuple{ByteAsInt32(&Self::gameState), Raw(&Self::life),       Raw(&Self::shield),
                          Raw(&Self::money),             Raw(&Self::waveIndex),  Raw(&Self::spellGauge),
                          ValuesWithFlags(&Self::respawnCountdowns, &Self::startFlags)};
    }
};

// An object id and a one-byte type: the changes of timed effects.
template <uint8_t Id, class Derived>
class ObjectTypeCommand : public CommandOf<Id, Derived> {
public:
    int32_t objectId = 0;
    uint8_t type = 0;

    static constexpr auto Fields()
    {
        return std::tuple{Wire::Raw(&ObjectTypeCommand::objectId), Wire::ByteAsInt32(&ObjectTypeCommand::type)};
    }
};

class Command_S2C_IncVisualAffecter : public ObjectTypeCommand<25, Command_S2C_IncVisualAffecter> {
public:
    static constexpr ModalStates kGrantedIn = kServersWord;
};
class Command_S2C_DecVisualAffecter : public ObjectTypeCommand<26, Command_S2C_DecVisualAffecter> {
public:
    static constexpr ModalStates kGrantedIn = kServersWord;
};
class Command_S2C_IncObjectAffecter : public ObjectTypeCommand<27, Command_S2C_IncObjectAffecter> {
public:
    static constexpr ModalStates kGrantedIn = kServersWord;
};
class Command_S2C_DecObjectAffecter : public ObjectTypeCommand<28, Command_S2C_DecObjectAffecter> {
public:
    static constexpr ModalStates kGrantedIn = kServersWord;
};

class Command_S2C_WarpCharacter : public CommandOf<29, Command_S2C_WarpCharacter> {
public:
    static constexpr ModalStates kGrantedIn = kServersWord;

    int32_t objectId = 0;
    float x = 0.0f;
    float y = 0.0f;

    static constexpr auto Fields() { return std::tuple{Wire::Raw(&Self::objectId), Wire::Raw(&Self::x), Wire::Raw(&Self::y)}; }
};

class Command_S2C_KnockBack : public CommandOf<30, Command_S2C_KnockBack> {
public:
    static constexpr ModalStates kGrantedIn = kServersWord;

    int32_t objectId = 0;
    float knockBackX = 0.0f;
    float knockBackY = 0.0f;

    static constexpr auto Fields()
    {
        return std::tuple{Wire::Raw(&Self::objectId), Wire::Raw(&Self::knockBackX), Wire::Raw(&Self::knockBackY)};
    }
};

class Command_S2C_Escape : public CommandOf<31, Command_S2C_Escape> {
public:
    static constexpr ModalStates kGrantedIn = kServersWord;

    int32_t objectId = 0;

    static constexpr auto Fields() { return std::tuple{Wire::Raw(&Self::objectId)}; }
};

// The centre of the entrance that enemies are about to come from.
class Command_S2C_Alert : public CommandOf<32, Command_S2C_Alert> {
public:
    static constexpr ModalStates kGrantedIn = kServersWord;

    float x = 0.0f;
    float y = 0.0f;

    static constexpr auto Fields() { return std::tuple{Wire::Raw(&Self::x), Wire::Raw(&Self::y)}; }
};

class Command_S2C_ComboVoice : public CommandOf<33, Command_S2C_ComboVoice> {
public:
    static constexpr ModalStates kGrantedIn = kServersWord;
};

class Command_S2C_GetItem : public CommandOf<34, Command_S2C_GetItem> {
public:
    static constexpr ModalStates kGrantedIn = kServersWord;

    int32_t playerNumber = -1;
    uint8_t itemKind = 0;
    int32_t statIndex = 0;  // the power-up counter raised, 0-3

    static constexpr auto Fields()
    {
        return std::tuple{Wire::Raw(&Self::playerNumber), Wire::ByteAsInt32(&Self::itemKind), Wire::Raw(&Self::statIndex)};
    }
};

class Command_S2C_DetermineStageResult : public CommandOf<35, Command_S2C_DetermineStageResult> {
public:
    static constexpr ModalStates kGrantedIn = kServersWord;

    bool cleared = false;
    int32_t score = 0;
    int32_t rank = 0;
    int32_t elapsedTicks = 0;

    static constexpr auto Fields()
    {
        using namespace Wire;
        return std::tuple{FlagAsInt32(&Self::cleared), Raw(&Self::score), Raw(&Self::rank), Raw(&Self::elapsedTicks)};
    }
};

// Sent with the boss's id and 0 when a cut-in starts, with 0 and 1 when it ends.
class Command_S2C_BossCutin : public CommandOf<36, Command_S2C_BossCutin> {
public:
    static constexpr ModalStates kGrantedIn = kServersWord;

    int32_t bossId = 0;
    int32_t finished = 0;

    static constexpr auto Fields() { return std::tuple{Wire::Raw(&Self::bossId), Wire::Raw(&Self::finished)}; }
};

class Command_S2C_Pause : public CommandOf<37, Command_S2C_Pause> {
public:
    static constexpr ModalStates kGrantedIn = kServersWord;
};
class Command_S2C_Resume : public CommandOf<38, Command_S2C_Resume> {
public:
    static constexpr ModalStates kGrantedIn = kServersWord;
};

class Command_S2C_Achievement : public CommandOf<39, Command_S2C_Achievement> {
public:
    static constexpr ModalStates kGrantedIn = kServersWord;

    int32_t achievementNumber = 0;

    static constexpr auto Fields() { return std::tuple{Wire::Raw(&Self::achievementNumber)}; }
};

}  // namespace KwM::Game
