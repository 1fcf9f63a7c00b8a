#pragma once

#include <cstdint>
#include <vector>

#include "model/server/STrap.h"
#include "model/stage/Stage.h"

namespace KwM::Trap {

// Trap kind 19, placed only by the stage from its warp list: a heroine who steps on it is carried to
// the first free point around its partner, the first other warp floor of the same pair number in
// the world's trap order. Nothing harms it and it cannot be sold.
class SWarpFloor : public Game::STrap {
public:
    static constexpr uint8_t kKind = 19;
    static constexpr int32_t kCoolTime = 30;
    static constexpr int32_t kExecutingDelay = 10;

    SWarpFloor();
    uint8_t GetTrapKind() const override { return kKind; }
    void Update() override;
    void ResetCycle() override;
    bool CanFire() override;
    void Damage(bool, int32_t, int32_t, const Game::DamageInfo&) override {}

    int32_t PairNumber() const { return kindValues[0]; }

private:
    // The heroines on the floor's tile; the list holds until the next call. Only heroines: the
    // server moves no carried character itself, her own client does, so another unit of the
    // players' side (a turned enemy, a summon) would jump on the clients' screens alone.
    const std::vector<Game::SCharactor*>& Heroines();
    const SWarpFloor* FindPartner() const;
    // Sends the heroine to the first point of the rings around the partner where the world puts a
    // heroine (SWorld::CarryHeroine); she stays when there is none. Her own client moves her, as it
    // moves her everywhere.
    void Carry(Game::SCharactor& heroine, const SWarpFloor& partner);

    std::vector<Game::SCharactor*> heroines_;
    std::vector<Game::Common::StagePoint> ringPoints_;
};

}  // namespace KwM::Trap
