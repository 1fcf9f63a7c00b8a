#pragma once

#include <cstdint>

#include "model/enemy/ServerEnemy.h"
#include "model/server/SCharactorAffecter.h"
#include "model/server/STrapAffecter.h"
#include "model/server/ServerBullet.h"

// The two stunner kinds in the server world: the trap stunner freezes the traps around it once in
// its life, the player stunner shoots a slow charge that bursts among heroines and stuns them.
namespace KwM::Enemy {

// On a trap a trap stunner reached: the trap neither starts nor ends a cycle while it lasts.
class SEnemyTrapStunnerAffecter : public Game::STrapAffecter {
public:
    static constexpr const char* kName = "SEnemyTrapStunnerAffecter";
    static constexpr uint8_t kVisualType = 11;
    static constexpr int32_t kHeldCoolTime = 214748364;

    SEnemyTrapStunnerAffecter() : STrapAffecter(0, kVisualType) {}
    void Apply(Game::STrap& owner) override;
};

// The trap stunner's stun: on its first tick it stuns every trap whose body meets its radius for
// its lifetime, or restarts the stun of one already stunned; then it only lives out its lifetime.
class ServerEnemyTrapStunnerBullet : public Game::ServerBullet {
public:
    static constexpr uint8_t kKind = 113;

    void Update() override;
    uint8_t GetBulletKind() const override { return kKind; }

    float effectRadius = 0.0f;
};

// Kind 15: it walks its route and, on every thirtieth tick of its life until it has fired, looks
// within its set's Radius less 32 for a trap not yet stunned; finding one, it releases its stun
// there. It never attacks through the enemy cycle.
class SEnemyTrapStunner : public ServerEnemy {
public:
    static constexpr uint8_t kKind = 15;
    static constexpr int32_t kLookPeriod = 30;

    SEnemyTrapStunner() : ServerEnemy("EnemyTrapStunner", {.attackingSpeed = true, .radii = false}) {}
    uint8_t GetEnemyKind() const override { return kKind; }
    // Only stores the level: the stunner keeps the table's values.
    LevelRule GetLevelRule() const override { return LevelRule::kKeepsTableHp; }
    void Update() override;

    bool fired = false;

private:
    bool SeesUnstunnedTrap();
    void ReleaseStun();
};

// The player stunner's stun on a character: it stands still while it lasts.
class SEnemyPlayerStunnerBulletStanAffecter : public Game::SCharactorAffecter {
public:
    static constexpr const char* kName = "PlayerStunner";
    static constexpr uint8_t kVisualType = 5;
    static constexpr uint8_t kObjectType = 2;

    SEnemyPlayerStunnerBulletStanAffecter() : SCharactorAffecter(0, kVisualType, kObjectType) {}
    void Apply(Game::SCharactor& owner) override;
};

// The player stunner's charge: it touches nothing while it flies; one tick before its set's
// ExistingTime it bursts once, damaging and stunning every heroine and turned enemy within its
// burst radius, then flies on harmless for 60 ticks.
class SEnemyPlayerStunnerBulletSub1 : public Game::ServerBullet {
public:
    static constexpr uint8_t kKind = 114;
    static constexpr int32_t kAfterBurst = 60;

    void Update() override;
    uint8_t GetBulletKind() const override { return kKind; }

    float burstRadius = 0.0f;
    int32_t stunFrames = 0;
    float speed = 0.0f;

private:
    void Burst();
};

// Kind 16: a flier that hunts heroines with its one skill (slot 1, "_Bullet_Sub1").
class SEnemyPlayerStunner : public ServerEnemy {
public:
    static constexpr uint8_t kKind = 16;
    static constexpr int32_t kSkill = 1;

    SEnemyPlayerStunner();
    uint8_t GetEnemyKind() const override { return kKind; }
    // Only stores the level: the stunner keeps the table's values.
    LevelRule GetLevelRule() const override { return LevelRule::kKeepsTableHp; }
    void UseSkill(int32_t type) override;
};

}  // namespace KwM::Enemy
