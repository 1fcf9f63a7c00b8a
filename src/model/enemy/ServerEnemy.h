#pragma once

#include <cstdint>
#include <string_view>

#include "model/server/BulletParameter.h"
#include "model/server/SEnemy.h"
#include "model/server/ServerBullet.h"

namespace KwM::Enemy {

// The shared keys a kind reads besides "_HP", "_Speed", "_Money" and "_SpellPoint".
struct EnemyKeys {
    bool attackingSpeed = false;  // "_AttackingSpeed": its speed while it chases and attacks, when larger
    bool radii = true;            // "_SearchingRadius" and "_AttackingRadius"; without them it never attacks
    uint8_t sets = 1;             // bit s loads the bullet set of slot s ("_Bullet", "_Bullet_Sub1", ...)
};

// The server half of every enemy kind. Its constructor reads the kind's values under the kind's
// prefix ("EnemyFairy" + "_HP" ...); a kind adds its kind id and flags, its mode effects (in
// CreateBody, once the stage's values are in), and its skill bullets (UseSkill, sent with Launch).
// Its normal attack has no server bullet: the clients shoot it.
class ServerEnemy : public Game::SEnemy {
public:
    static constexpr float kShotHeight = 0.75f;  // where its shots start, of its height

    // The wave rule unless the kind declares otherwise: the level is stored, "_HP", "_Speed" and
    // "_Money" read again, and the HP set to the whole part of ((level - 1) x 0.1 + 1) x the whole
    // part of "_HP"; the maximum HP keeps the table's value. A kind that keeps its table's HP only
    // stores the level.
    LevelRule GetLevelRule() const override { return LevelRule::kWave; }
    void SetLevel(int32_t value) override;
    // A walker that passes traps keeps to the path layer on which barricades are not marked, and its
    // body passes theirs.
    void CreateBody() override;

protected:
    // The prefix must outlive the enemy (the kinds pass literals): the level rule reads it again.
    explicit ServerEnemy(std::string_view prefix, const EnemyKeys& keys = {});

    // The side a shot of the enemy takes now: it hits heroines and turned enemies while the enemy
    // is hostile, and hostile enemies while it is turned.
    uint8_t ShotSide() const;
    // Sends a skill bullet from the enemy along its facing: DistanceForward of the set ahead, at
    // three quarters of its height, at the set's Speed, into the enemy's field. The kind has made it
    // with its values and side. Whether the world took it.
    bool Launch(Game::ServerBullet& bullet, const Game::BulletParameter& set);

private:
    std::string_view prefix_;
};

}  // namespace KwM::Enemy
