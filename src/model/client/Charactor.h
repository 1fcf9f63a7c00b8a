#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "model/client/CharactorAffecter.h"
#include "model/client/HPObject.h"
#include "model/client/VanishingProperty.h"
#include "rts/RTSObject.h"

namespace KwM::Game {

// A client heroine or enemy: a moving body that eases towards the states the server reports, a
// facing, named timed effects and the rule that turns a local bullet's touch into a damage report.
class Charactor : public HPObject {
public:
    static constexpr float kBodyRadius = 6.0f;
    // Server states arriving faster than this many steps apart queue behind the current target.
    static constexpr int32_t kSmoothingSteps = 10;

    void SetPosition(const PlacementKey& key, float x, float y, float z) final;
    void CreateBody() override;
    void DestroyBody() override;
    void Update() override;
    void SetHP(float value) override;
    // Counted as the base does; the first count of a type stores the client effect of that type,
    // the last one removes it. Both report false.
    bool IncVisualAffecter(uint8_t type) override;
    bool DecVisualAffecter(uint8_t type) override;
    bool IncObjectAffecter(uint8_t type) override;
    bool DecObjectAffecter(uint8_t type) override;
    void OnLocalHit(int32_t playerNumber, const ClientDamageInfo& damage) override;

    virtual int32_t GetCollisionGroup() const { return 0; }
    virtual int32_t GetCollisionMask() const { return 0; }
    virtual void FireBullet(int32_t type) {}
    virtual void OnDeath(const VanishingProperty& lastHitDirection) {}
    virtual bool IsHostile() const = 0;
    // A stun holds the character for this step: heroines drop their current speed.
    virtual void StopForStep() {}

    // Turns the facing toward a direction by at most the turn speed, the shorter way round. The
    // constants are the system's own approximations of pi and two pi.
    void TurnTowards(float directionX, float directionZ);
    // The smoothing entry for each server state of the character (World::FollowServerSmoothly).
    void SetTarget(const PlacementKey& key, float targetX, float targetY, float targetZ, float facingX, float facingZ);
    // One step of the easing toward the server's state (World::Ease).
    void EaseTowardsTarget(const PlacementKey& key);
    // Moves the body by the offset (World::Shove), and the character with it. Separating: it may
    // leave or slide along an overlap but never sink deeper; otherwise a body at its end refuses it.
    void MoveBy(const PlacementKey& key, float dx, float dz, bool separating);

    CharactorAffecter* FindAffecter(const std::string& name) const;
    // Refused when the effect is null, the character is dead or the name is taken.
    bool AddAffecter(const std::string& name, CharactorAffecter* affecter);
    void RemoveAffecter(const std::string& name);
    // Applies every timed effect for the step and drops those that ran out.
    void UpdateAffecters();
    size_t AffecterCount() const { return affecters_.size(); }

    // To look at: only the world's doors move a body.
    const RTS::RTSObject* GetBody() const { return body_.get(); }
    int32_t GetSmoothingStep() const { return smoothingStep_; }
    bool HasPendingTarget() const { return pending_; }

    float facingX = 0.70710677f;
    float facingZ = 0.70710677f;
    VanishingProperty lastHitDirection;
    float turnSpeed = 0.314f;
    float height = 32.0f;
    int32_t objectId = -1;
    int32_t playerNumber = -1;
    float mp = 0.0f;
    uint8_t weaknessMask = 0;
    float damageTakenFactor = 1.0f;
    float heroineAttackFactor = 1.0f;
    float trapAttackFactor = 1.0f;
    float attackFactor = 1.0f;
    float baseAttackFactor = 1.0f;
    bool large = false;
    bool baseLarge = false;
    bool boss = false;
    float clearanceRadius = 7.0f;
    bool mayAct = true;
    int32_t damageCap = 0x3FFFFFFF;
    bool escaped = false;
    ObjectNotice<Charactor&, const VanishingProperty&> onDeath;
    // An item kind and the skill slot whose power-up counter it raised.
    ObjectNotice<uint8_t, int32_t> onItem;

protected:
    ~Charactor() override;

    // Its speed and collision bits for the kinds' bases; its movers ask for a door's key.
    RTS::RTSObject* Body() const { return body_.get(); }

private:
    struct Pose {
        float x = 0.0f;
        float y = 0.0f;
        float z = 0.0f;
        float facingX = 0.0f;
        float facingZ = 0.0f;
    };

    // The client effect of the object-effect type, from the world's generator; null for a type
    // it does not know.
    ReferencePtr<CharactorAffecter> MakeAffecter(uint8_t type) const;
    int32_t ScaledAttack(const ClientDamageInfo& damage) const;
    void ReportDamage(int32_t amount);

    RTS::BodyHandle body_;
    std::map<std::string, ReferencePtr<CharactorAffecter>> affecters_;
    Pose target_;
    Pose pendingTarget_;
    int32_t smoothingStep_ = 100;
    bool pending_ = false;
    bool dead_ = false;
};

}  // namespace KwM::Game
