#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "model/common/ReferenceObject.h"

namespace KwM::Game::Common {

// The 11 common upgrade levels of a player: HomeLifeUp, HomeAttack, HomeShield, PlayerHPUp,
// PlayerMPUp, PlayerSpeedUp, PlayerSpawnSpeedUp, MoneyUp, TrapResetSpeedUp, MobHPUp, TrapDurationUp.
using CommonUpgrades = std::array<int32_t, 11>;
// The three reinforcement levels (0-5) of one trap slot; each trap kind gives them its own meaning.
using TrapLevels = std::array<int32_t, 3>;

inline constexpr int kTrapSlotCount = 4;
// A heroine id meaning that the member has chosen none yet; the host does not start while a setup
// holds it.
inline constexpr uint8_t kNoHeroineChosen = 23;
// The heroine id of a setup made for a member whose choice has not arrived. It holds the start as
// kNoHeroineChosen does, for a player without a heroine could not play: the host waits for the
// choice a while, then gives the member up and names it.
inline constexpr uint8_t kHeroineNotYetSent = 128;

// The game setup of one member of a room.
struct PlayerSetup {
    uint8_t heroine = kHeroineNotYetSent;
    CommonUpgrades upgrades{};
    std::array<uint8_t, kTrapSlotCount> trapIds{};  // 0 for an empty slot
    std::array<TrapLevels, kTrapSlotCount> trapLevels{};

    bool operator==(const PlayerSetup&) const = default;
};

// The game setup of a room, shared by the room model, the room snapshots made from it and the server
// world of a game. Setup i belongs to the room's member i.
class StageUserParameter : public ReferenceObject {
public:
    int32_t difficulty = 1;
    bool clearedBefore = false;
    std::vector<PlayerSetup> setups;
};

}  // namespace KwM::Game::Common
