#pragma once

#include <cstdint>
#include <string_view>

#include "model/common/TrapKindTable.h"
#include "model/server/STrap.h"
#include "model/stage/StageUserParameter.h"

// The summoner traps in the server world (kinds 7 to 10): bought like traps, they never enter the
// world themselves. The world asks the bought trap for its unit, made with the levels of the
// player's slot, and places that near the chosen point; the player pays only once it stands.
namespace KwM::Trap {

class SSummonerTrap : public Game::STrap {
public:
    // Keeps the slot's levels for the unit; the price is the rules' (the bomb's and the mines' fall
    // with the first level).
    void ApplyReinforcement(const Game::Common::CommonUpgrades& upgrades, const Game::Common::TrapLevels& levels) override;

    const Game::Common::TrapLevels& Levels() const { return levels_; }

protected:
    explicit SSummonerTrap(std::string_view prefix);

    // The unit on its side (hostile or the players'), with one reference for the caller.
    template <class Unit>
    static ReferencePtr<Game::SEnemy> OnSide(ReferencePtr<Unit> unit, bool hostileSide)
    {
        unit->SetSide(hostileSide);
        return unit;
    }

    Game::Common::TrapLevels levels_{};
};

// Kind 7: a decoy on the players' side, which also takes the player's upgrades.
class SDecoySummoner : public SSummonerTrap {
public:
    static constexpr uint8_t kKind = 7;

    SDecoySummoner() : SSummonerTrap(Game::TrapPrefix(kKind)) {}
    uint8_t GetTrapKind() const override { return kKind; }
    void ApplyReinforcement(const Game::Common::CommonUpgrades& upgrades, const Game::Common::TrapLevels& levels) override;
    ReferencePtr<Game::SEnemy> MakeSummonedEnemy() override;

private:
    Game::Common::CommonUpgrades upgrades_{};
};

// Kind 8: a bomb on the enemy side.
class SBombSummoner : public SSummonerTrap {
public:
    static constexpr uint8_t kKind = 8;

    SBombSummoner() : SSummonerTrap(Game::TrapPrefix(kKind)) {}
    uint8_t GetTrapKind() const override { return kKind; }
    ReferencePtr<Game::SEnemy> MakeSummonedEnemy() override;
};

// Kind 9: a stun mine on the players' side.
class SStunMineSummoner : public SSummonerTrap {
public:
    static constexpr uint8_t kKind = 9;

    SStunMineSummoner() : SSummonerTrap(Game::TrapPrefix(kKind)) {}
    uint8_t GetTrapKind() const override { return kKind; }
    ReferencePtr<Game::SEnemy> MakeSummonedEnemy() override;
};

// Kind 10: a mine bomb on the players' side.
class SMineBombSummoner : public SSummonerTrap {
public:
    static constexpr uint8_t kKind = 10;

    SMineBombSummoner() : SSummonerTrap(Game::TrapPrefix(kKind)) {}
    uint8_t GetTrapKind() const override { return kKind; }
    ReferencePtr<Game::SEnemy> MakeSummonedEnemy() override;
};

}  // namespace KwM::Trap
