#pragma once

#include <cstdint>
#include <set>

#include "model/enemy/ServerEnemy.h"

// The three armoured kinds in the server world. Their shots are the clients'; the light armour's
// charge in stage mode 1 and the metal armour's damage cap are the server's.
namespace KwM::Enemy {

// Kind 6, the light armour. In stage mode 1 it sends no attacks: at each attack moment it charges
// along its facing, 5 a tick until its rigor time has run, trampling each foe it meets once.
class SEnemyLightArmor : public ServerEnemy {
public:
    static constexpr uint8_t kKind = 6;
    static constexpr uint8_t kChargeKind = 109;
    static constexpr uint8_t kChargeVisualType = 16;
    static constexpr const char* kChargeName = "LightArmor_Charge";

    SEnemyLightArmor() : ServerEnemy("EnemyLightArmor", {.attackingSpeed = true}) {}
    uint8_t GetEnemyKind() const override { return kKind; }
    void CreateBody() override;
    void Update() override;
    void UseSkill(int32_t type) override;

    bool charging = false;  // set by the first charge, never cleared

private:
    void Charge(int32_t rigor);
    void Trample();

    std::set<int32_t> trampled_;  // object ids of what the current charge has hit
};

// Kind 7, the heavy armour: its barrier is the clients' alone.
class SEnemyHeavyArmor : public ServerEnemy {
public:
    static constexpr uint8_t kKind = 7;

    SEnemyHeavyArmor() : ServerEnemy("EnemyHeavyArmor") {}
    uint8_t GetEnemyKind() const override { return kKind; }
};

// Kind 8, the metal armour: no hit takes more than "_DamageMax" of its HP.
class SEnemyMetalArmor : public ServerEnemy {
public:
    static constexpr uint8_t kKind = 8;

    SEnemyMetalArmor();
    uint8_t GetEnemyKind() const override { return kKind; }
};

}  // namespace KwM::Enemy
