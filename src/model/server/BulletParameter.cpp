/*
 * Fills a shot's or skill's tuning record from the parameter table, one key per value, each made
 * of the class prefix and a suffix. Load goes through ReadParameter, which builds the key with
 * ParameterKey and falls back to 0 when the key is missing.
 */
#include "model/server/BulletParameter.h"

#include <algorithm>
#include <string>

#include "data/ParameterTable.h"

namespace KwM::Game {

void BulletParameter::Load(std::string_view prefix)
{
    const auto read = [&](std::u16string_view suffix) { return ReadParameter(prefix, suffix); };
    // In the order the values are read.
    attack = read(u"_Attack");
    attackSpeed = read(u"_AttackSpeed");
    count = TruncateToInt32(read(u"_Count"));
    angle = read(u"_Angle");
    speed = read(u"_Speed");
    existingTime = read(u"_ExistingTime");
    coolTime = read(u"_CoolTime");
    rigorTime = read(u"_RigorTime");
    delayTime = read(u"_DelayTime");
    mp = read(u"_MP");
    duration = read(u"_Duration");
    radius = read(u"_Radius");
    width = read(u"_Width");
    height = read(u"_Height");
    distanceForwardOffset = read(u"_DistanceForwardOffset");
    distanceForward = read(u"_DistanceForward");
    distanceRight = read(u"_DistanceRight");
    ex1 = read(u"_Ex1");
    ex2 = read(u"_Ex2");
    bulletHeight = read(u"_BulletHeight");
    // The table holds floats, so the flag is any value above 0; a missing key leaves it false.
    isRangeInfinity = read(u"_IsRangeInfinity") > 0.0f;
    // Set even when no key was found: it tells that Load ran, not that the prefix exists.
    loaded = true;
}

std::u16string ParameterKey(std::string_view prefix, std::u16string_view suffix)
{
    // Class prefixes are ASCII.
    std::u16string key(prefix.begin(), prefix.end());
    key += suffix;
    return key;
}

float ReadParameter(std::string_view prefix, std::u16string_view suffix, float defaultValue)
{
    return ParameterTable::Instance().GetFloat(ParameterKey(prefix, suffix), defaultValue);
}

int32_t BulletParameter::ShotInterval() const
{
    // Fractions are dropped before the floor applies: 2.9 gives 2 ticks, while 0.9 truncates to 0
    // and is raised to 1.
    return std::max(TruncateToInt32(attackSpeed), 1);
}

}  // namespace KwM::Game
