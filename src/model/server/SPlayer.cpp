/*
 * Runs a heroine on the server: loading fills her values from parameters, upgrades then scale
 * them, and each tick regenerates her and renews the values that effects work on. A skill request
 * passes through the cost, the bullet made by her kind and its placement in the world. Upgrades
 * multiply whatever is stored, so they belong after LoadParameter, and applying them twice would
 * compound.
 */
#include "model/server/SPlayer.h"

#include <algorithm>
#include <cmath>

#include "model/command/ServerCommands.h"
#include "model/server/SWorld.h"
#include "model/server/ServerBullet.h"

namespace KwM::Game {

void SPlayer::LoadParameter(std::string_view prefix)
{
    hp = maxHp = ReadParameter(prefix, u"_HP");
    mp = maxMp = ReadParameter(prefix, u"_MP");
    baseSpeed = ReadParameter(prefix, u"_Speed");
    hpRegeneration = ReadParameter(prefix, u"_HP_Repair");
    mpRegeneration = ReadParameter(prefix, u"_MP_Repair");
}

void SPlayer::LoadSkills(std::string_view prefix)
{
    const std::string base(prefix);
    sub1.Load(base + "_Bullet_Sub1");
    sub2.Load(base + "_Bullet_Sub2");
    spell.Load(base + "_Bullet_Spell");
}

BulletParameter* SPlayer::Skill(int32_t type)
{
    switch (type) {
    case kSkillSub1: return &sub1;
    case kSkillSub2: return &sub2;
    case kSkillSpell: return &spell;
    default: return nullptr;
    }
}

void SPlayer::ApplyReinforcement(const Common::CommonUpgrades& upgrades)
{
    if (const int32_t level = upgrades[kUpgradeHp]; level > 0) {
        // Each level adds a tenth of the loaded maximum: 200 HP at level 3 becomes 260.
        maxHp *= level * 0.1f + 1.0f;
        hp = maxHp;
    }
    if (const int32_t level = upgrades[kUpgradeMp]; level > 0) {
        maxMp *= level * 0.1f + 1.0f;
        // MP that stands at 0 stays there; otherwise it is filled to the new maximum.
        if (mp > 0.0f) mp = maxMp;
    }
    if (const int32_t level = upgrades[kUpgradeSpeed]; level > 0) baseSpeed *= level * 0.03f + 1.0f;
    keptUpgrade = upgrades[kUpgradeKept];
}

void SPlayer::Update()
{
    // Regeneration does not revive: at 0 HP or below the value is left alone.
    if (hp > 0.0f) hp = std::min(hp + hpRegeneration, maxHp);
    mp = std::min(mp + mpRegeneration, maxMp);
    for (int32_t& coolDown : coolDowns) {
        if (coolDown > 0) --coolDown;
    }
    // These go back to their base values before UpdateAffecters, so that a change made there does
    // not build up from tick to tick.
    currentSpeed = GetSpeed();
    attackFactor = baseAttackFactor;
    damageTakenFactor = 1.0f;
    mayAct = true;
    UpdateAffecters();
    SCharactor::Update();
}

void SPlayer::Damage(bool report, int32_t attackerPlayer, int32_t attackerField, const DamageInfo& info)
{
    if (GetWorld() != nullptr) GetWorld()->noDamage = false;
    SCharactor::Damage(report, attackerPlayer, attackerField, info);
}

void SPlayer::UseSkill(int32_t type)
{
    SWorld* world = GetWorld();
    BulletParameter* parameters = Skill(type);
    if (world == nullptr || parameters == nullptr) return;
    if (type == kSkillSpell) {
        // The fraction does not count: a gauge of 99.9 is refused, while 100.5 passes and keeps
        // 0.5.
        if (std::trunc(world->spellGauge) < kSpellCost) return;
    } else {
        // The client checked the MP before asking; one out of step with the server still never
        // drives it below 0.
        mp = std::max(mp - parameters->mp, 0.0f);
    }
    const ReferencePtr<ServerBullet> bullet = CreateBullet(type, *parameters, world->AttackLevel(playerNumber, type));
    if (!bullet) return;
    PlaceBullet(*bullet, *parameters);
    if (type != kSkillSpell) return;
    // Charged only once the bullet exists, so a kind that returns null for the Spell leaves the
    // gauge as it was.
    world->spellGauge = std::clamp(world->spellGauge - kSpellCost, 0.0f, SWorld::kSpellGaugeMax);
    world->Queue<Command_S2C_ShowingCutin>().heroineKind = GetPlayerKind();
}

void SPlayer::PlaceBullet(ServerBullet& bullet, const BulletParameter& parameters)
{
    bullet.attacker = playerNumber;
    // Facing (0, 1) with a forward distance of 20 starts the bullet 20 further along z.
    float placeX = x + parameters.distanceForward * facingX;
    float placeZ = z + parameters.distanceForward * facingZ;
    // A skill starts on the grid even when she casts it over the edge: a gate, a barricade's or a
    // summon's cast or a blast stands where it starts, and one that flies leaves the field by itself.
    GetWorld()->PutStill(bullet, placeX, y + height * parameters.bulletHeight, placeZ);
    bullet.directionX = facingX;
    bullet.directionZ = facingZ;
    bullet.forwardOffset = parameters.distanceForwardOffset;
    GetWorld()->AddObject(&bullet, fieldNumber);
}

}  // namespace KwM::Game
