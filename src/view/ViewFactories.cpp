#include "view/ViewFactories.h"

#include "view/HeroineStatusLooks.h"
#include "view/StatusLook.h"
#include "view/ViewTable.h"

namespace Kw::Game {

namespace {

template <class Look>
constexpr ViewTable<Effect>::Row LookRow(uint8_t code)
{
    return {code, &MakeView<Effect, Look>};
}

constexpr ViewTable<Effect> kAffecterViews{
    LookRow<UnitIceAffecter>(1),
    LookRow<PlayerTresillyRedAuraAffecter>(2),
    LookRow<PlayerTresillyBlueAuraAffecter>(3),
    LookRow<PlayerTresillyYellowAuraAffecter>(4),
    LookRow<UnitStunAffecter>(5),
    LookRow<UnitMiddleBossAffecter>(6),
    LookRow<UnitPoisonAffecter>(7),
    LookRow<UnitFireAffecter>(8),
    LookRow<UnitBetrayAffecter>(9),
    LookRow<UnitSlowAffecter>(10),
    LookRow<TrapStunAffecter>(11),
    LookRow<PlayerSelvaneBulletSpellAffecter>(12),
    LookRow<PlayerAshveBulletSub2Affecter>(13),
    LookRow<EnemyLightArmorChargeAffecter>(16),
    LookRow<EnemyHeavyArmorBarrierAffecter>(17),
};

}  // namespace

std::shared_ptr<Effect> CreateAffecterView(uint8_t code)
{
    return kAffecterViews.Create(code);
}

}  // namespace Kw::Game
