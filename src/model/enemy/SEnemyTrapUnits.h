#pragma once

#include <cstdint>
#include <string_view>

#include "model/enemy/ServerEnemy.h"
#include "model/server/SCharactorAffecter.h"
#include "model/server/ServerBullet.h"
#include "model/stage/StageUserParameter.h"

// The units the summoner traps set on the field, in the server world. A summoner makes them with
// the levels of its slot (the decoy also with its player's upgrades) and gives them their side; the
// factory never makes them. Traps never start a cycle for them, preparation phases leave them
// standing, they drop nothing, count for no wave and cannot be turned. Their blasts are server
// bullets that act once, on their second tick, on every character within their radius.
namespace KwM::Enemy {

class SEnemyBlastBullet : public Game::ServerBullet {
public:
    static constexpr int32_t kActingAge = 1;
    static constexpr int32_t kLifetime = 50;

    void Update() override;

    float effectRadius = 0.0f;

protected:
    // Deals the whole part of the attack to every character in reach, under the bullet's kind.
    virtual void Act();
};

// The decoy's blast, and the bomb's: damage of kind 89.
class SEnemyDecoyBullet : public SEnemyBlastBullet {
public:
    static constexpr uint8_t kKind = 89;

    uint8_t GetBulletKind() const override { return kKind; }
};

class SEnemyBombBullet : public SEnemyDecoyBullet {};

// The mine bomb's blast: damage of kind 90.
class SEnemyMineBombBullet : public SEnemyBlastBullet {
public:
    static constexpr uint8_t kKind = 90;

    uint8_t GetBulletKind() const override { return kKind; }
};

// The stun mine's blast: it stuns the hostile enemies in reach.
class SEnemyStunMineBullet : public SEnemyBlastBullet {
public:
    static constexpr uint8_t kKind = 91;

    uint8_t GetBulletKind() const override { return kKind; }

    int32_t stunFrames = 0;

protected:
    void Act() override;
};

// The stun mine's stun: an enemy that holds it may not act and stands still. A second stun mine
// does not lengthen it.
class SEnemyStunMineStunAffecter : public Game::SCharactorAffecter {
public:
    static constexpr const char* kName = "EnemyStunMineStunAffecter";
    static constexpr uint8_t kVisualType = 5;
    static constexpr uint8_t kObjectType = 2;

    explicit SEnemyStunMineStunAffecter(int32_t frames) : SCharactorAffecter(frames, kVisualType, kObjectType) {}
    void Apply(Game::SCharactor& owner) override;
};

class SEnemyTrapUnit : public ServerEnemy {
public:
    // The side it is on: the side it takes each tick and the side it starts with.
    void SetSide(bool hostileSide) { hostile = homeSide = hostileSide; }
    // Only stores the level: the unit's values are its summoner's.
    LevelRule GetLevelRule() const override { return LevelRule::kKeepsTableHp; }

    const Game::Common::TrapLevels& Levels() const { return levels_; }

    float blastScale = 1.0f;  // of the blast's view: its radius over "_AttackingRadius"

protected:
    SEnemyTrapUnit(std::string_view prefix, const Game::Common::TrapLevels& levels);

    // The blast's reach is stored as the attack radius: "_AttackingRadius" and 8 a level.
    void WidenBlast(int32_t level);
    // Sets the blast off at the unit's position with the lifetime and reach.
    void Blast(SEnemyBlastBullet& blast, int32_t lifetime, float radius);

    Game::Common::TrapLevels levels_;
};

// Kind 17, the decoy, on the players' side: every 60 ticks it draws the hostile enemies within its
// attack radius onto itself, unless they are on a decoy already. Its first level raises its HP (as
// the player's MobHPUp does), its second gives it a blast at its death, its third widens its draw
// by 32 a level.
class SEnemyDecoy : public SEnemyTrapUnit {
public:
    static constexpr uint8_t kKind = 17;
    static constexpr int32_t kDrawPeriod = 60;

    SEnemyDecoy(const Game::Common::TrapLevels& levels, const Game::Common::CommonUpgrades& upgrades);
    uint8_t GetEnemyKind() const override { return kKind; }
    void Update() override;
    void OnDeath() override;
    // Reads its speed and money again and keeps its HP.
    void SetLevel(int32_t value) override;

    const Game::Common::CommonUpgrades& Upgrades() const { return upgrades_; }

private:
    void Draw();

    Game::Common::CommonUpgrades upgrades_;
};

// Kind 18, the bomb, on the enemy side: it walks to the goal as any enemy; killed, it blows up
// among heroines and enemies alike. Its second level strengthens the blast, its third widens it.
class SEnemyBomb : public SEnemyTrapUnit {
public:
    static constexpr uint8_t kKind = 18;

    explicit SEnemyBomb(const Game::Common::TrapLevels& levels);
    uint8_t GetEnemyKind() const override { return kKind; }
    void OnDeath() override;

    float blastAttack = 0.0f;
};

// The mines, on the players' side: untouchable and invisible to enemies until a hostile enemy that
// no trap summoned comes within their search radius; then they kill themselves, and their death is
// the blast. Their third level widens the blast.
class SEnemyMine : public SEnemyTrapUnit {
public:
    void Update() override;

protected:
    SEnemyMine(std::string_view prefix, const Game::Common::TrapLevels& levels, uint8_t triggerKind);

private:
    bool SomeoneNear();

    uint8_t triggerKind_;
};

// Kind 19, the mine bomb: its blast hurts heroines and enemies alike; its first level strengthens it.
class SEnemyMineBomb : public SEnemyMine {
public:
    static constexpr uint8_t kKind = 19;

    explicit SEnemyMineBomb(const Game::Common::TrapLevels& levels);
    uint8_t GetEnemyKind() const override { return kKind; }
    void OnDeath() override;

    float blastAttack = 0.0f;
};

// Kind 20, the stun mine: its blast stuns the hostile enemies in reach for its set's Ex1 frames.
class SEnemyStunMine : public SEnemyMine {
public:
    static constexpr uint8_t kKind = 20;

    explicit SEnemyStunMine(const Game::Common::TrapLevels& levels);
    uint8_t GetEnemyKind() const override { return kKind; }
    void OnDeath() override;

    int32_t stunFrames = 0;
};

}  // namespace KwM::Enemy
