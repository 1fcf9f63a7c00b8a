#pragma once

#include <cstdint>

#include "model/enemy/ClientEnemy.h"
#include "model/enemy/EnemyShot.h"

// The three armoured kinds on the clients, with their shots, made by attack commands of types 0
// and 4 (type 4 also hits blocking traps).
namespace KwM::Enemy {

// The light armour's blade: the whole part of Attack over the set's Radius, DistanceForward ahead;
// it flies on after its hits.
using EnemyLightArmorBullet = EnemyShot<109>;
// The heavy armour's shot: the whole part of Attack, radius 8; it vanishes at its hit.
using EnemyHeavyArmorBullet = EnemyShot<110>;
// The metal armour's shot: as the heavy armour's, but always of the enemy side.
using EnemyMetalArmorBullet = EnemyShot<1>;

// Kind 6. In stage mode 1 the server sends no attacks of it (it charges instead), so its clients
// shoot only outside that mode.
class EnemyLightArmor : public ClientEnemy {
public:
    static constexpr uint8_t kKind = 6;

    EnemyLightArmor() : ClientEnemy("EnemyLightArmor", true) {}
    uint8_t GetEnemyKind() const override { return kKind; }
    void FireBullet(int32_t type) override;
};

// Kind 7: on each client a barrier that is up for its time, down for its cool time, over and over
// from the armour's first frame, until its life is used up. While it is up, the other side's shots
// that this client simulates and that cross into its radius from outside are stopped, each taking
// its damage from the life. The server never learns of it.
class EnemyHeavyArmor : public ClientEnemy {
public:
    static constexpr uint8_t kKind = 7;
    static constexpr uint8_t kBarrierVisualType = 17;
    static constexpr const char* kBarrierName = "HeavyArmor_Barrior";

    EnemyHeavyArmor();
    uint8_t GetEnemyKind() const override { return kKind; }
    void Update() override;
    void FireBullet(int32_t type) override;

    // Whether the barrier is up in this frame.
    bool BarrierUp() const;

    float barrierRadius = 0.0f;
    int32_t barrierTime = 0;
    int32_t barrierCoolTime = 0;
    int32_t barrierLife = 0;

private:
    void StopCrossingShots();
    void ShowBarrier();
};

// Kind 8: no single hit takes more than "_DamageMax" of its HP (0: no cap); a hit of the world's
// own lethal size still passes a cap of 10 or less.
class EnemyMetalArmor : public ClientEnemy {
public:
    static constexpr uint8_t kKind = 8;

    EnemyMetalArmor();
    uint8_t GetEnemyKind() const override { return kKind; }
    void FireBullet(int32_t type) override;
};

// The damage cap "_DamageMax" gives a character of either world: its whole part, or none for 0.
int32_t DamageCapOf(float damageMax, int32_t none);

}  // namespace KwM::Enemy
