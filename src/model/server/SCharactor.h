#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>

#include "model/common/DamageInfo.h"
#include "model/server/SCharactorAffecter.h"
#include "model/server/SHPObject.h"
#include "rts/RTSObject.h"

namespace KwM::Game {

// A heroine or an enemy of the server world: a walking (or flying) body, a facing, named timed
// effects, the damage rule, the effects of the tiles it stands on, death and warps.
class SCharactor : public SHPObject {
public:
    static constexpr float kBodyRadius = 6.0f;
    static constexpr int32_t kPitDamage = 10000;

    // Stores the position; with a body, moves the body there.
    void SetPosition(const SPlacementKey& key, float x, float y, float z) final;
    void CreateBody() override;
    void DestroyBody() override;
    void Update() override;

    // report: a hit the server decided, scaled by the character's factors and reported to the
    // clients; without it the attack is applied as sent. The attacker arguments are for the kinds.
    virtual void Damage(bool report, int32_t attackerPlayer, int32_t attackerField, const DamageInfo& info);
    virtual int32_t GetCollisionGroup() const { return 0; }
    virtual int32_t GetCollisionMask() const { return 0; }
    virtual float GetSpeed() const { return baseSpeed; }
    // Moves to the nearest free point around (x, z) where it can stand and tells the clients
    // (SWorld::PutUnit); false, and it stays where it is, when neither that point nor any around it
    // will hold it, or it is in no world.
    virtual bool Warp(float x, float z);
    virtual void UseSkill(int32_t type) {}
    // When the HP reached 0, before the death is final: a kind may restore HP here.
    virtual void BeforeDeath() {}
    virtual void OnDeath() {}

    // Refused (false) for a null effect, a dead character or a name already held.
    bool AddAffecter(const std::string& name, SCharactorAffecter* affecter);
    SCharactorAffecter* FindAffecter(const std::string& name) const;
    // Freezes for `frames`, or lengthens a running freeze to `frames`.
    bool AddIceAffecter(int32_t frames);
    // Applies every effect once and counts its frames down; the kinds call it before Update.
    void UpdateAffecters();
    // Moves the body by the offset unless a body stands at its end (SWorld::Shove).
    void TryMove(const SPlacementKey& key, float dx, float dz);
    // Turns the facing towards the point by at most the turn speed.
    void TurnTowards(float x, float z);

    // The facing angle after one turn from `current` towards `target` (radians), by at most `speed`.
    static float TurnAngle(float current, float target, float speed);

    // To look at: only the world's doors move a body.
    const RTS::RTSObject* GetBody() const { return body.get(); }
    const std::set<uint8_t>& GetDamageKinds() const { return damageKinds; }

    float facingX = 0.7071f;
    float facingZ = 0.7071f;
    int32_t routeKey = 0;
    float previousX = 0.0f;
    float previousY = 0.0f;
    float previousZ = 0.0f;
    float turnSpeed = 0.314f;
    float height = 32.0f;
    int32_t tileDamageCounter = 0;
    float baseSpeed = 0.0f;
    float chaseSpeed = 0.0f;
    float currentSpeed = 0.0f;
    float damageTakenFactor = 1.0f;
    float heroineAttackFactor = 1.0f;
    float trapAttackFactor = 1.0f;
    float slowEfficacy = 1.0f;  // how strongly slowing effects act on it
    float stunEfficacy = 1.0f;  // how long stuns hold it
    float baseAttackFactor = 1.0f;
    float attackFactor = 1.0f;  // base attack factor, changed for one tick by timed effects
    bool mayAct = true;
    bool invincible = false;
    float placementRadius = 7.0f;
    uint8_t weaknessMask = 0;
    bool flying = false;
    std::function<void(SCharactor&)> onDeath;

protected:
    ~SCharactor() override;

    RTS::BodyHandle body;

private:
    void ReportAffecter(const SCharactorAffecter& affecter, bool added);
    void ExpireAffecters();
    void StepBody();
    void ApplyTile();

    std::map<std::string, ReferencePtr<SCharactorAffecter>> affecters;
    std::set<uint8_t> damageKinds;
};

}  // namespace KwM::Game
