#pragma once

#include <string_view>

#include "view/Effect.h"

namespace Kw::Game {

// What a status-effect look shows on a unit or trap while the status lasts: a looping effect, the
// sound played when it appears, and whether it lies on the ground under the units.
struct StatusLook {
    std::u16string_view effect{};
    std::u16string_view sound{};
    bool ground = false;
};

// The view of one status-effect look: an effect view made of the look's data alone.
template <const StatusLook& Look>
class StatusLookView : public Effect {
public:
    StatusLookView() : Effect(Look.effect, Look.sound, Look.ground) {}
};

// The looks shared by every unit and trap.
inline constexpr StatusLook kUnitIce{.effect = u"Effect/UNIT_ICE.efk"};
inline constexpr StatusLook kUnitStun{.effect = u"Effect/UNIT_STUN.efk"};
inline constexpr StatusLook kUnitMiddleBoss{.effect = u"Effect/UNIT_MIDDLE_BOSS.efk"};
inline constexpr StatusLook kUnitPoison{.effect = u"Effect/UNIT_POISON.efk"};
inline constexpr StatusLook kUnitFire{.effect = u"Effect/UNIT_FIRE.efk"};
inline constexpr StatusLook kUnitBetray{.effect = u"Effect/UNIT_BETRAY.efk"};
inline constexpr StatusLook kUnitSlow{.effect = u"Effect/UNIT_SLOW.efk"};
inline constexpr StatusLook kTrapStun{.effect = u"Effect/TRAP_STUN.efk"};
inline constexpr StatusLook kEnemyLightArmorCharge{.effect = u"Effect/LIGHT_ARMOR_CHARGE.efk",
                                                   .sound = u"SoundEffect/GameBasic/CommonSpell_Attack.wav"};
inline constexpr StatusLook kEnemyHeavyArmorBarrier{.effect = u"Effect/HEAVY_ARMOR_BARRIER.efk"};

using UnitIceAffecter = StatusLookView<kUnitIce>;
using UnitStunAffecter = StatusLookView<kUnitStun>;
using UnitMiddleBossAffecter = StatusLookView<kUnitMiddleBoss>;
using UnitPoisonAffecter = StatusLookView<kUnitPoison>;
using UnitFireAffecter = StatusLookView<kUnitFire>;
using UnitBetrayAffecter = StatusLookView<kUnitBetray>;
using UnitSlowAffecter = StatusLookView<kUnitSlow>;
using TrapStunAffecter = StatusLookView<kTrapStun>;
using EnemyLightArmorChargeAffecter = StatusLookView<kEnemyLightArmorCharge>;
using EnemyHeavyArmorBarrierAffecter = StatusLookView<kEnemyHeavyArmorBarrier>;

}  // namespace Kw::Game
