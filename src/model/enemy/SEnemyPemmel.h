#pragma once

#include <cstdint>
#include <vector>

#include "model/enemy/SEnemyBosses.h"
#include "model/enemy/SEnemyCorvaleDoll.h"

namespace KwM::Enemy {

// Kind 35. Her skill calls six Corvale dolls around her, on her side, while fewer than twelve of
// hers are left; she forgets the dolls that have left the field, and takes the rest with her when
// she dies. On the enemies' side a boss; placed on the players' side (by Brontaric) an ally with a
// quarter of her HP, a little faster, whose dolls are weaker and who summons only at a target in
// range.
class SEnemyPemmel : public ServerBoss {
public:
    static constexpr uint8_t kKind = 35;
    static constexpr size_t kDollLimit = 12;
    static constexpr int32_t kDollsASummon = 6;
    static constexpr float kDollDistance = 32.0f;
    static constexpr float kDollScatter = 64.0f;
    static constexpr float kDollSearchRadius = 256.0f;
    static constexpr int32_t kDollKill = 100000;

    SEnemyPemmel() : ServerBoss("EnemyPemmel", kSkillSlots, Arrival::kNone) {}
    uint8_t GetEnemyKind() const override { return kKind; }
    void CreateBody() override;
    void Update() override;
    void UseSkill(int32_t type) override;
    void OnDeath() override;

    // Her dolls in the order she summoned them; a doll that found no place stays for one tick.
    std::vector<ReferencePtr<SEnemyCorvaleDoll>> dolls;
};

}  // namespace KwM::Enemy
