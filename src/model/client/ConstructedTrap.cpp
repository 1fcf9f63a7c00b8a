/*
 * Gives a fresh client trap the starting values of its kind. The ConstructedTrap constructor looks
 * up the kind's row and passes it to ApplyConstruction, which takes each value from the row or
 * from the parameter table, under the row's prefix plus a suffix.
 */
#include "model/client/ConstructedTrap.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "data/ParameterTable.h"
#include "rts/Assert.h"

namespace KwM::Game {
namespace {

using C = TrapConstruction;

// The last two numbers are coolTime and executingDelay. The 0 cool time of kind 13 is not used,
// because its coolTimeFromKey flag is set.
constexpr TrapConstruction kConstructions[] = {
    {12, u"DoTTower", C::kTower, true, false, false, 0, 0},
    {13, u"RestartFloor", C::kFloor, true, false, true, 0, 30},
    // Warp floors cost nothing and read no key.
    {19, u"WarpFloor", C::kFloor, false, false, false, 30, 10},
    {20, u"NatureStone", C::kBarricade, true, true, false, 0, 0},
};

float Tuning(const TrapConstruction& construction, const char16_t* suffix)
{
    return ParameterTable::Instance().GetFloat(std::u16string(construction.prefix) + suffix, 0.0f);
}

int32_t TuningInt(const TrapConstruction& construction, const char16_t* suffix)
{
    return ParameterTable::Instance().GetInt(std::u16string(construction.prefix) + suffix);
}

}  // namespace

const TrapConstruction& FindTrapConstruction(uint8_t kind)
{
    const auto found = std::find_if(std::begin(kConstructions), std::end(kConstructions),
                                    [&](const TrapConstruction& row) { return row.kind == kind; });
    KW_ASSERT(found != std::end(kConstructions));
    return *found;
}

void ApplyConstruction(Trap& trap, const TrapConstruction& construction)
{
    trap.tower = construction.shape == TrapConstruction::kTower;
    trap.barricade = construction.shape == TrapConstruction::kBarricade;
    // With the flag off, the trap keeps the cost it was made with; the same goes for the hit
    // points below.
    if (construction.costFromKey) trap.cost = TuningInt(construction, u"_Cost");
    if (construction.hpFromKey) trap.hp = trap.maxHp = Tuning(construction, u"_HP");
    // Kind 13 reads RestartFloor_CoolTime here, while kind 19 takes the 30 of its row.
    trap.coolTime = construction.coolTimeFromKey ? TuningInt(construction, u"_CoolTime") : construction.coolTime;
    trap.executingDelay = construction.executingDelay;
}

}  // namespace KwM::Game
