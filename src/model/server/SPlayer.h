#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "model/common/CollisionGroups.h"
#include "model/common/ReferenceObject.h"
#include "model/server/BulletParameter.h"
#include "model/server/SCharactor.h"
#include "model/server/ServerBullet.h"
#include "model/stage/StageUserParameter.h"

namespace KwM::Game {

// The authoritative heroine: the base of every server heroine kind. It regenerates HP and MP,
// takes damage, applies the player's upgrade levels and fires the skills Sub1, Sub2 and the Spell
// when the world receives the player's attack; normal attacks are the clients' own shots. A kind
// reads its values (LoadParameter and the three skill sets) and makes its skill bullets in
// CreateBullet.
class SPlayer : public SCharactor {
public:
    static constexpr int32_t kSkillSub1 = 1;
    static constexpr int32_t kSkillSub2 = 2;
    static constexpr int32_t kSkillSpell = 3;
    static constexpr float kSpellCost = 100.0f;
    // The upgrade levels the heroine applies herself (indexes into CommonUpgrades).
    static constexpr size_t kUpgradeHp = 3;
    static constexpr size_t kUpgradeMp = 4;
    static constexpr size_t kUpgradeSpeed = 5;
    static constexpr size_t kUpgradeKept = 9;

    ObjectType GetObjectType() const override { return kObjectHeroine; }
    int32_t GetCollisionGroup() const override { return kHeroineSideCategory; }
    int32_t GetCollisionMask() const override { return kWalkerMask; }
    void Update() override;
    // Any hit on a heroine, even one that deals nothing, ends the stage's no-damage record.
    void Damage(bool report, int32_t attackerPlayer, int32_t attackerField, const DamageInfo& info) override;
    // Skill 1 and 2 cost MP, the Spell 100 of the shared gauge; 0 (the normal attack) does nothing.
    void UseSkill(int32_t type) override;

    virtual uint8_t GetPlayerKind() const = 0;
    // The player's upgrade levels (counted from 1; 0 for none).
    virtual void ApplyReinforcement(const Common::CommonUpgrades& upgrades);
    // The kind's skill bullet for type 1, 2 or 3 (one reference for the caller), or null.
    virtual ReferencePtr<ServerBullet> CreateBullet(int32_t type, const BulletParameter& parameters, int32_t level)
    {
        return nullptr;
    }

    // The heroine's values under her class prefix ("PlayerTavel"): HP, MP, speed and the two
    // regenerations; maximum HP and MP follow.
    void LoadParameter(std::string_view prefix);
    // The three skill sets under the prefix: "_Bullet_Sub1", "_Bullet_Sub2", "_Bullet_Spell".
    void LoadSkills(std::string_view prefix);
    // The parameters of skill 1, 2 or 3, null for any other type.
    BulletParameter* Skill(int32_t type);

    int32_t playerNumber = 0;
    std::array<int32_t, 3> coolDowns{};  // Sub1, Sub2, Spell; the kinds set them
    BulletParameter sub1;
    BulletParameter sub2;
    BulletParameter spell;
    float hpRegeneration = 0.0f;
    float mp = 0.0f;
    float maxMp = 0.0f;
    float mpRegeneration = 0.0f;
    int32_t keptUpgrade = 0;  // the one upgrade level the kinds read themselves
    // False for a player's extra heroine objects (a copy, companions): the world's look-up of the
    // player's heroine (FindObjectByOwner) passes them over.
    bool heroine = true;

private:
    void PlaceBullet(ServerBullet& bullet, const BulletParameter& parameters);
};

}  // namespace KwM::Game
