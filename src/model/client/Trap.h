#pragma once

#include <cstdint>

#include "model/client/AimGuide.h"
#include "model/client/HPObject.h"
#include "model/client/VanishingProperty.h"
#include "model/stage/StageUserParameter.h"
#include "rts/RTSObject.h"

namespace KwM::Game {

// The client mirror of a trap: the base of every client trap kind. Its body is a 32 x 32 square that
// never moves. It runs the same trigger cycle as the server trap, on the same timers, to show it.
class Trap : public HPObject {
public:
    static constexpr int32_t kIdle = -1;

    Trap() { hp = maxHp = 100.0f; }

    // Stores the position only: a trap's body never moves.
    void SetPosition(const PlacementKey& key, float x, float y, float z) final;
    void CreateBody() override;
    void DestroyBody() override;
    void Update() override;
    ObjectType GetObjectType() const override { return kObjectTrap; }
    void SetHP(float value) override;
    // Reports a hit of this peer's bullet with its raw attack; the server applies no factors.
    void OnLocalHit(int32_t playerNumber, const ClientDamageInfo& damage) override;

    virtual void OnExecute()
    {
        if (onExecuted) onExecuted();
    }
    virtual int32_t GetCost() const { return cost; }
    // The refund the HUD offers for a sale, as the server's copy would pay it.
    virtual int32_t GetSellValue() const { return GetCost(); }
    // The placing player's upgrade levels and the level record of the trap's slot: here the price
    // and a wall's HP as the rules grow them for the kind; a kind's override adds its own terms.
    virtual void ApplyReinforcement(const Common::CommonUpgrades& upgrades, const Common::TrapLevels& levels);
    virtual bool CanFire() const { return true; }
    virtual AimGuide GetPlacementShape() const { return {}; }
    virtual uint8_t GetTrapKind() const = 0;
    virtual void OnDestroyed(const VanishingProperty& lastHitDirection) {}

    const RTS::RTSObject* GetBody() const { return body_.get(); }

    bool tower = false;
    bool barricade = false;
    bool summoner = false;
    // Executions are sent to the server, which echoes them to every peer.
    bool reportsExecution = false;
    int32_t objectId = -1;
    int32_t ownerPlayerNumber = 0;
    int32_t cost = 0;
    int32_t highlight = 0;  // the selling heroine's mark, lowered every step
    float facingX = 0.0f;
    float facingZ = 0.0f;
    int32_t triggerTimer = kIdle;
    int32_t executionTimer = kIdle;
    int32_t coolTime = 0;  // the length of one cycle
    int32_t executingDelay = 0;
    ObjectNotice<> onExecuted;
    ObjectNotice<> onCycleEnded;
    ObjectNotice<Trap&, const VanishingProperty&> onDestroyed;

protected:
    ~Trap() override;

private:
    void AdvanceCycle();

    RTS::BodyHandle body_;
    bool destroyed_ = false;
};

}  // namespace KwM::Game
