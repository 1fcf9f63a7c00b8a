#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "model/common/DamageInfo.h"
#include "model/server/SEnemy.h"
#include "model/server/SHPObject.h"
#include "model/server/STrapAffecter.h"
#include "model/stage/StageUserParameter.h"
#include "rts/RTSObject.h"

namespace KwM::Game {

// The authoritative trap: the base of every server trap kind. Its body is a 32 x 32 square that
// never moves; what it blocks follows from its shape (tower, barricade, summoner or floor).
//
// Every trap runs a trigger cycle: idle (both timers -1) until CanFire holds, then the trigger
// timer counts up to the executing delay, then the execution timer counts up to the cool time and
// the cycle starts over. A kind's update acts on its targets by reading the timers and then calls
// this base update.
class STrap : public SHPObject {
public:
    // The action states the client world shows.
    static constexpr uint8_t kResting = 0;
    static constexpr uint8_t kActing = 3;  // a tower shooting, a floor striking
    static constexpr uint8_t kCooling = 8;

    STrap() { hp = maxHp = 100.0f; }

    // Stores the position only: a trap's body never moves.
    void SetPosition(const SPlacementKey& key, float x, float y, float z) final;
    // Also starts the first cycle's cool time, so that a trap triggered in its first tick keeps it.
    void CreateBody() override;
    void DestroyBody() override;
    // The trigger cycle, the timed effects, and the removal of a destroyed trap.
    void Update() override;
    ObjectType GetObjectType() const override { return kObjectTrap; }

    // Lowers the HP by the attack, limited by the damage cap, without factors; a negative attack
    // deals nothing.
    virtual void Damage(bool report, int32_t attackerPlayer, int32_t attackerField, const DamageInfo& info);
    virtual int32_t GetCost() const { return cost; }
    // The refund of a sale; a value of 0 or less cannot be sold.
    virtual int32_t GetSellValue() const { return GetCost(); }
    // Back to idle; the world also calls it on every trap when the waves start.
    virtual void ResetCycle()
    {
        triggerTimer = -1;
        executionTimer = -1;
    }
    // The placing player's upgrade levels and the level record of the trap's slot: here the price,
    // the cool time and a wall's HP as the rules grow them for the kind; a kind's override adds
    // the terms only the server reads.
    virtual void ApplyReinforcement(const Common::CommonUpgrades& upgrades, const Common::TrapLevels& levels);
    // Whether a new cycle may start; the kinds test for targets in reach.
    virtual bool CanFire() { return true; }
    // A summoner's enemy (one reference for the caller); null for every other trap.
    virtual ReferencePtr<SEnemy> MakeSummonedEnemy() { return nullptr; }
    virtual uint8_t GetTrapKind() const = 0;

    // The kind's values under its class prefix ("SlowingFloor"): cost, HP, cool time and
    // executing delay.
    void LoadParameter(std::string_view prefix);
    // Refused (false) for a null effect or a name already held.
    bool AddAffecter(const std::string& name, STrapAffecter* affecter);
    STrapAffecter* FindAffecter(const std::string& name) const;
    // The hostile enemies whose bodies meet a square of `size` centred at the trap's position
    // plus the offset. The list is the world's query list: read it before querying again.
    const std::vector<SObject*>& QueryAround(float offsetX, float offsetZ, float size);

    const RTS::RTSObject* GetBody() const { return body.get(); }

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

    int32_t triggerTimer = -1;    // -1 idle
    int32_t executionTimer = -1;  // -1 idle
    int32_t coolTime = 0;
    int32_t cycleLength = 0;  // the cool time of the running cycle
    bool armed = true;
    int32_t executingDelay = 0;

protected:
    ~STrap() override;

private:
    void RunCycle();
    void UpdateAffecters();

    RTS::BodyHandle body;
    std::map<std::string, ReferencePtr<STrapAffecter>> affecters;
};

}  // namespace KwM::Game
