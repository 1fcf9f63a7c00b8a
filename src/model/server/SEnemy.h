#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "model/common/CollisionGroups.h"
#include "model/common/ReferenceObject.h"
#include "model/server/BulletParameter.h"
#include "model/server/SCharactor.h"
#include "model/stage/EnemyParameter.h"
#include "model/stage/Stage.h"
#include "rts/PathRequest.h"

namespace KwM::Game {

// The authoritative enemy: the base of every server enemy kind. It walks the route to its goal,
// searches for targets with the bullet slots of its kind and attacks them through three states
// (walking, chasing, attacking), can be turned to the players' side for a tick at a time, and on
// death pays money, spell points and score and may drop a power-up. A kind gives its kind id,
// reads its values (LoadParameter), and overrides UseSkill to fire the bullet of a slot.
class SEnemy : public SCharactor {
public:
    static constexpr int32_t kSlotCount = 4;
    // The skill number of an attack made for lack of a path (on a trap in the way).
    static constexpr int32_t kSkillWithoutPath = 4;
    static constexpr uint8_t kDecoyKind = 17;
    enum State : int32_t { kWalking = 0, kChasing = 1, kAttacking = 2 };

    SEnemy();

    ObjectType GetObjectType() const override { return kObjectEnemy; }
    int32_t GetCollisionGroup() const override { return hostile ? kHostileEnemyCategory : kHeroineSideCategory; }
    int32_t GetCollisionMask() const override
    {
        return flying ? kFlyerMask : passesTraps ? kWalkerMask : kBarricadeBlockedMask;
    }
    // Chasing and attacking enemies may run at their chase speed.
    float GetSpeed() const override;
    // Records the spawn point, the place a retreat returns it to.
    void CreateBody() override;
    void Update() override;
    // Drops the target first.
    bool Warp(float x, float z) override;
    // Lets go of its target on leaving the world: an enemy drawn onto a decoy that attacks it back
    // would otherwise keep the decoy, and the decoy it, for good.
    void OnDetached(SWorld& formerWorld) override;
    // Money, spell points, a power-up drop, and for the enemies' side the defeat, score and report.
    void OnDeath() override;

    virtual uint8_t GetEnemyKind() const = 0;
    // What the level given at the spawn does to the HP (SetLevel).
    enum class LevelRule : uint8_t {
        // The level is only stored (or "_HP" read again as it is): the enemy arrives whole, with the
        // table's HP and its fraction.
        kKeepsTableHp,
        // The wave enemies' rule: the HP becomes the whole part of the level's share of the whole
        // part of "_HP", below the maximum when "_HP" has a fraction.
        kWave,
    };
    // The kind's rule, declared by its class; its SetLevel follows it.
    virtual LevelRule GetLevelRule() const { return LevelRule::kKeepsTableHp; }
    // Stores the level; the kinds scale their HP by it.
    virtual void SetLevel(int32_t value) { level = value; }
    // Applies the stage's per-enemy record of the given index.
    virtual void ApplyStageParameters(const Common::EnemyParameter& parameters, int32_t index);

    // The kind's values under its class prefix ("EnemyFairy"): HP, speed, money, spell points,
    // search and attack radius, and the bullet sets of the first `bulletSlots` slots ("_Bullet",
    // "_Bullet_Sub1", "_Bullet_Sub2", "_Bullet_Spell"); a kind without shots passes 0.
    void LoadParameter(std::string_view prefix, int32_t bulletSlots = 1);
    // Takes the target and chases it with the slot (even the target it holds); a null target
    // returns the enemy to walking.
    void SetTarget(SObject* object, int32_t slot);
    // Whether the slot's bullet set is loaded: only such a slot ever attacks.
    bool HasSlot(int32_t slot) const;
    void SetState(int32_t value);
    // The body walks to the point, following a path.
    void MoveTo(float x, float z);

    // The layers an enemy's body searches on: 0, and 1 when barricades leave it no way.
    static constexpr int32_t kPathLayers = 2;
    // The path searches the next update is likely to ask for; a guess only: what the update asks
    // is searched as usual. First the check for a way to the goal (on layer 0), then the walk
    // there, on the layer the check picks: the check's result is asked for (and searched if it
    // has not been), so the checks are best prepared before the walks are guessed.
    void GuessWayCheck(std::vector<RTS::PathRequest>& checks) const;
    void GuessWalk(std::array<std::vector<RTS::PathRequest>, kPathLayers>& byLayer) const;
    // Turns the enemy to the other side for this tick, when it can be turned; the tick it changes
    // sides tells the clients (achievement 17).
    void ToggleBetray();

    SObject* GetTarget() const { return target.get(); }
    int32_t GetState() const { return state; }
    int32_t GetStateTicks() const { return stateTicks; }
    bool HasPath() const { return hasPath; }

    // Sides and behaviour.
    bool hostile = true;
    bool homeSide = true;  // hostile is reset to it every tick
    bool retreat = false;  // set by effects for a tick: walk back to the spawn point
    bool huntsHeroines = false;
    bool passesTraps = false;
    bool leavesTargetAfterAttack = false;
    bool vanishesAtPreparation = true;
    bool dropsItems = true;
    bool canBeTargeted = true;  // by enemies of the other side
    bool canBeTurned = true;
    bool canBeKnockedBack = true;
    bool ignoredByTraps = false;
    bool holdsFacingWhileAttacking = false;
    bool reportsAttacks = true;
    bool countsForWave = true;  // the stage's wave waits for it; summoned kinds clear it
    bool cutinBoss = false;      // its arrival opens a boss cut-in
    bool companionBoss = false;  // arrives beside a cut-in boss
    bool isBoss = false;
    bool isLarge = false;
    bool canRestart = false;
    int32_t mode = 0;  // the stage's mode for the kind, 0 none

    // Searching and attacking.
    int32_t repathPeriod = 30;
    int32_t targetSearchPeriod = 60;
    float searchRadius = 0.0f;
    float attackRadius = 0.0f;
    std::array<BulletParameter, kSlotCount> bullets{};
    std::array<int32_t, kSlotCount> coolDowns{};
    int32_t skillSlot = -1;
    int32_t attackTimer = 0;

    // Route and path search.
    int32_t routeIndex = 0;  // the goal it heads for
    bool pathRequest = true;  // search the path again once the delay has run out
    int32_t pathSearchDelay = 0;
    int32_t randomPhase = 0;
    float spawnX = 0.0f;
    float spawnZ = 0.0f;

    // Rewards and identity.
    int32_t money = 0;
    float spellPoints = 0.0f;
    int32_t level = 0;
    int32_t stageParameterIndex = -1;  // none: an enemy added without stage parameters
    int32_t stageArgument = -1;  // the parameter index it was spawned with, -1 for none
    int32_t ownerPlayerNumber = -1;  // the heroine that summoned it to the players' side

    float knockBackX = 0.0f;
    float knockBackZ = 0.0f;

protected:
    // One tick of the walking, chasing and attacking states.
    void UpdateState();

private:
    void SearchPath();
    RTS::PathRequest WayCheckRequest(const Common::StagePoint& goal) const;
    // Whether the way check finds the goal from where the enemy stands.
    bool FindsWay(const Common::StagePoint& goal) const;
    // Whether the next update checks for a way to the goal.
    bool ChecksWayNow() const;
    // The goal of the enemy's route; none when it has no route (or no body).
    std::optional<Common::StagePoint> RouteGoal() const;
    void ApplySideChanges();
    // Stops the body and walks afresh, holding no target: what a side change, a retreat and a path
    // search of a walking enemy do.
    void WalkAfresh();
    void ResetTickValues();
    void Walk();
    void WalkHostile();
    void WalkTurned();
    void SearchTarget();
    bool TrySlot(int32_t slot);
    void Chase();
    void Attack();
    void ShowAction();
    void ApplyKnockBack();
    void StopBody();
    // Back to walking without a target or slot.
    void DropTarget();
    void PayRewards();
    void DropItem();
    void ReportDefeat();
    // The nearest object of the group on field 0 that `accept` takes, or null.
    template <class Accept>
    SObject* Nearest(ObjectType type, Accept&& accept) const;

    ReferencePtr<SObject> target;
    int32_t state = kWalking;
    int32_t stateTicks = 0;
    int32_t repathCountdown = 30;
    bool hasPath = false;
    bool retreatSeen = false;  // the retreat flag the effects left at the end of the last tick
    bool hostileSeen = true;   // the side the effects left at the end of the last tick
};

}  // namespace KwM::Game
