/*
 * Turns a heroine's tuning values into the state the client base works with. The constructor reads
 * the stats, then loads each bullet set and derives that attack's timing from it; the two Mark
 * methods later turn a loaded set into an aim guide. Derived classes can therefore call them, and
 * Set, from their own constructor bodies.
 */
#include "model/player/ClientHeroine.h"

#include <string>

namespace KwM::Player {
namespace {

constexpr const char* kSetSuffixes[ClientHeroine::kSets] = {"_Bullet", "_Bullet_Sub1", "_Bullet_Sub2", "_Bullet_Spell"};
// The attacks whose cool-down the battle display draws: the normal attack, Sub1 and Sub2.
constexpr int32_t kDrawnCoolDowns = 3;

Game::Player::SkillTiming TimingOf(const Game::BulletParameter& set)
{
    Game::Player::SkillTiming timing;
    timing.attackSpeed = set.attackSpeed;
    timing.count = static_cast<float>(set.count);
    timing.delayTime = set.delayTime;
    timing.rigorTime = set.rigorTime;
    timing.coolTime = set.coolTime;
    timing.mp = set.mp;
    timing.angle = set.angle;
    timing.distanceForward = set.distanceForward;
    return timing;
}

}  // namespace

ClientHeroine::ClientHeroine(std::string_view prefix)
{
    LoadParameters(prefix);
    for (int32_t type = 0; type < kSets; ++type) {
        // The suffix order fixes the attack types: with the prefix "PlayerOriwen", type 1 loads
        // "PlayerOriwen_Bullet_Sub1" and type 3 the Spell's set.
        sets_[type].Load(std::string(prefix) + kSetSuffixes[type]);
        skills[type] = TimingOf(sets_[type]);
    }
    // The Spell's entry, 3, is not set here; a kind that wants it drawn fills it in itself.
    // Fractions are dropped, so a coolTime of 90.7 gives 90.
    for (int32_t type = 0; type < kDrawnCoolDowns; ++type) coolDownMaxima[type] = Game::TruncateToInt32(sets_[type].coolTime);
}

void ClientHeroine::LoadParameters(std::string_view prefix)
{
    // One read sets both values, so she starts at full HP; MP works the same way.
    hp = maxHp = Game::ReadParameter(prefix, u"_HP");
    mp = maxMp = Game::ReadParameter(prefix, u"_MP");
    baseSpeed = Game::ReadParameter(prefix, u"_Speed");
    hpRegeneration = Game::ReadParameter(prefix, u"_HP_Repair");
    mpRegeneration = Game::ReadParameter(prefix, u"_MP_Repair");
    // Only a positive scale replaces the usual one.
    if (const float scale = Game::ReadParameter(prefix, u"_SlowSpeedScale"); scale > 0.0f) slowSpeedScale = scale;
}

const Game::BulletParameter& ClientHeroine::Set(int32_t type) const
{
    return type >= 0 && type < kSets ? sets_[type] : sets_[0];
}

void ClientHeroine::MarkCircle(int32_t type)
{
    const Game::BulletParameter& set = Set(type);
    // The type indexes aimGuides directly, so it must be a real attack type; the fallback in Set
    // covers only the lookup. Fields not named here return to their defaults.
    aimGuides[type] = {.shape = Game::AimGuide::kCircle, .forwardDistance = set.distanceForward, .radius = set.radius};
}

void ClientHeroine::MarkRectangle(int32_t type, bool withOffset)
{
    const Game::BulletParameter& set = Set(type);
    aimGuides[type] = {.shape = Game::AimGuide::kRectangle,
                       .forwardDistance = set.distanceForward,
                       .width = set.width,
                       .length = set.height,
                       .centreDistance = withOffset ? set.distanceForwardOffset : 0.0f};
}

}  // namespace KwM::Player
