#include "model/stage/EnemyParameter.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "data/ParameterTable.h"

namespace KwM::Game::Common {

namespace {

struct FloatField {
    const char16_t* suffix;
    float EnemyParameter::*member;
};

const FloatField kFloatFields[] = {
    {u"_HP", &EnemyParameter::hp},
    {u"_Speed", &EnemyParameter::speed},
    {u"_Attack", &EnemyParameter::attack},
    {u"_AttackSpeed", &EnemyParameter::attackSpeed},
    {u"_CoolTime", &EnemyParameter::coolTime},
    {u"_RigorTime", &EnemyParameter::rigorTime},
    {u"_DelayTime", &EnemyParameter::delayTime},
    {u"_PlayerDamageEfficacy", &EnemyParameter::playerDamageEfficacy},
    {u"_TrapDamageEfficacy", &EnemyParameter::trapDamageEfficacy},
    {u"_SlowEfficacy", &EnemyParameter::slowEfficacy},
    {u"_StunEfficacy", &EnemyParameter::stunEfficacy},
};

// The flags are set by a positive value.
const std::pair<const char16_t*, bool EnemyParameter::*> kFlagFields[] = {
    {u"_IsBoss", &EnemyParameter::isBoss},
    {u"_IsLarge", &EnemyParameter::isLarge},
    {u"_CanRestart", &EnemyParameter::canRestart},
};

// The stage mode is the whole part of "_Mode", which kinds tell apart (mode 2 is not mode 1); a
// value without a whole part still sets a mode, 1, as any non-zero value does.
int32_t StageMode(float value)
{
    if (value == 0.0f) return 0;
    const float whole = std::trunc(value);
    if (!(std::fabs(whole) >= 1.0f)) return 1;  // NaN too
    return static_cast<int32_t>(std::clamp(whole, -2147483648.0f, 2147483520.0f));
}

}  // namespace

void EnemyParameter::Load(const std::u16string& parameterName, const ParameterLookup& parameters)
{
    name = parameterName;
    auto lookup = [&](const std::u16string& key, float fallback) {
        return parameters ? parameters(key, fallback) : ParameterTable::Instance().GetFloat(key, fallback);
    };
    for (const auto& field : kFloatFields) {
        this->*field.member = lookup(name + field.suffix, this->*field.member);
    }
    for (const auto& [suffix, member] : kFlagFields) this->*member = lookup(name + suffix, 0.0f) > 0.0f;
    mode = StageMode(lookup(name + u"_Mode", 0.0f));
}

}  // namespace KwM::Game::Common
