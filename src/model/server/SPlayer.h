#pragma once

#include <cstdint>

#include "model/common/StageUserParameter.h"
#include "model/server/SCharactor.h"

namespace KwM::Game {

// The authoritative heroine: the base of every server heroine kind.
class SPlayer : public SCharactor {
public:
    ObjectType GetObjectType() const override { return kObjectHeroine; }
    int32_t GetCollisionGroup() const override { return 21; }
    int32_t GetCollisionMask() const override { return 13; }

    virtual uint8_t GetPlayerKind() const = 0;
    // The player's upgrade levels; the kinds scale their values by them.
    virtual void ApplyReinforcement(const Common::CommonUpgrades& upgrades) {}

    int32_t playerNumber = 0;
};

}  // namespace KwM::Game
