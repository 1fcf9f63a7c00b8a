#pragma once

#include <cstdint>

#include "model/common/StageUserParameter.h"
#include "model/server/SEnemy.h"
#include "model/server/SHPObject.h"
#include "rts/RTSObject.h"

namespace KwM::Game {

// The authoritative trap: the base of every server trap kind. Its body is a 32 x 32 square that
// never moves; what it blocks follows from its shape (tower, barricade, summoner or floor).
class STrap : public SHPObject {
public:
    static constexpr int32_t kCategory = 0x40;

    STrap() { hp = maxHp = 100.0f; }

    // Stores the position only: a trap's body never moves.
    void SetPosition(float x, float y, float z) override;
    void CreateBody() override;
    void DestroyBody() override;
    ObjectType GetObjectType() const override { return kObjectTrap; }

    virtual uint8_t GetTrapKind() const = 0;
    virtual int32_t GetCost() const { return cost; }
    // The placing player's upgrade levels and the level record of the trap's slot.
    virtual void ApplyReinforcement(const Common::CommonUpgrades& upgrades, const Common::TrapLevels& levels) {}
    // A summoner's enemy (one reference for the caller); null for every other trap.
    virtual ReferencePtr<SEnemy> MakeSummonedEnemy() { return nullptr; }

    RTS::RTSObject* GetBody() const { return body.get(); }

    bool tower = false;
    bool barricade = false;
    bool summoner = false;
    // Two values of the kind's own; a warp floor keeps the link of its pair in the first.
    int32_t kindValues[2] = {0, 0};
    float facingX = 0.0f;
    float facingZ = 0.0f;
    int32_t ownerPlayerNumber = 0;
    int32_t trapSlot = 0;  // -1 for the stage's own traps
    int32_t cost = 0;

protected:
    ~STrap() override;

private:
    RTS::BodyHandle body;
};

}  // namespace KwM::Game
