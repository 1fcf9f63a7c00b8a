#pragma once

#include <cstdint>

#include "model/enemy/ClientEnemy.h"
#include "model/enemy/EnemyShot.h"

// The four fairy kinds on the clients, with their shots. Each attack command of the server makes
// the shots of ordinary attacks (type 0) and of attacks on traps in the way (type 4), which also
// hit blocking traps.
namespace KwM::Enemy {

// The fairy's shot: it starts DistanceForward ahead and hits one character with the set's whole
// Attack, then flies on to the end of its life.
using EnemyFairyBullet = EnemyShot<102>;
// The archer fairy's arrow: the whole part of Attack, radius 8; it vanishes at its hit.
using EnemyArcherFairyBullet = EnemyShot<107>;
// The flying fairy's shot: the whole part of Attack, radius 8; it flies on after its hit.
using EnemyFlyingFairyBullet = EnemyShot<108>;

// Kind 0: one shot along its facing.
class EnemyFairy : public ClientEnemy {
public:
    static constexpr uint8_t kKind = 0;

    EnemyFairy() : ClientEnemy("EnemyFairy", true) {}
    uint8_t GetEnemyKind() const override { return kKind; }
    void FireBullet(int32_t type) override;
};

// Kind 1: it never attacks.
class EnemyRapidFairy : public ClientEnemy {
public:
    static constexpr uint8_t kKind = 1;

    EnemyRapidFairy() : ClientEnemy("EnemyRapidFairy", false) {}
    uint8_t GetEnemyKind() const override { return kKind; }
};

// Kind 2: a volley of arrows per attack; in stage mode 1 each shot is three arrows 20 degrees apart.
class EnemyArcherFairy : public ClientEnemy {
public:
    static constexpr uint8_t kKind = 2;

    EnemyArcherFairy() : ClientEnemy("EnemyArcherFairy", true) {}
    uint8_t GetEnemyKind() const override { return kKind; }
    void Update() override;
    void FireBullet(int32_t type) override { StartVolley(type); }
};

// Kind 3: it flies (over traps, so it never attacks them) and takes the bonus of damage meant for
// fliers; one shot per attack, or five 20 degrees apart in stage mode 1.
class EnemyFlyingFairy : public ClientEnemy {
public:
    static constexpr uint8_t kKind = 3;
    static constexpr uint8_t kFlierWeakness = 1;

    EnemyFlyingFairy();
    uint8_t GetEnemyKind() const override { return kKind; }
    void FireBullet(int32_t type) override;
};

}  // namespace KwM::Enemy
