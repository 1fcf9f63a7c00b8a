#include "model/stage/EnemyParameter.h"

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

// "_Mode" is set by any non-zero value, the other flags only by a positive one.
struct FlagField {
    const char16_t* suffix;
    bool EnemyParameter::*member;
    bool setByNegative;
};

const FlagField kFlagFields[] = {
    {u"_Mode", &EnemyParameter::mode, true},
    {u"_IsBoss", &EnemyParameter::isBoss, false},
    {u"_IsLarge", &EnemyParameter::isLarge, false},
    {u"_CanRestart", &EnemyParameter::canRestart, false},
};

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
    for (const auto& field : kFlagFields) {
        const float value = lookup(name + field.suffix, 0.0f);
        this->*field.member = field.setByNegative ? value != 0.0f : value > 0.0f;
    }
}

}  // namespace KwM::Game::Common
