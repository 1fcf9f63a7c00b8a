#pragma once

#include "view/StatusLook.h"

// The status-effect looks that the heroines' skills put on units: the fairy trio's three auras,
// Selvane's spell and Ashvel's fire ring. The auras and the ring lie on the ground under the units.
namespace Kw::Game {

inline constexpr StatusLook kTresillyRedAura{.effect = u"Effect/TRESSILY_AURA_RED.efk",
                                             .sound = u"SoundEffect/GameBasic/CommonSpell_Attack.wav",
                                             .ground = true};
inline constexpr StatusLook kTresillyBlueAura{.effect = u"Effect/TRESSILY_AURA_BLUE.efk",
                                              .sound = u"SoundEffect/GameBasic/CommonSpell_Attack.wav",
                                              .ground = true};
inline constexpr StatusLook kTresillyYellowAura{.effect = u"Effect/TRESSILY_AURA_YELLOW.efk",
                                                .sound = u"SoundEffect/GameBasic/CommonSpell_Attack.wav",
                                                .ground = true};
inline constexpr StatusLook kSelvaneBulletSpell{.effect = u"Effect/SELVANE_ATTACK_SPELL.efk"};
inline constexpr StatusLook kAshveBulletSub2{.effect = u"Effect/ASHVEL_ATTACK_SUB2.efk",
                                             .sound = u"SoundEffect/GameBasic/FireLong_Attack.wav",
                                             .ground = true};

using PlayerTresillyRedAuraAffecter = StatusLookView<kTresillyRedAura>;
using PlayerTresillyBlueAuraAffecter = StatusLookView<kTresillyBlueAura>;
using PlayerTresillyYellowAuraAffecter = StatusLookView<kTresillyYellowAura>;
using PlayerSelvaneBulletSpellAffecter = StatusLookView<kSelvaneBulletSpell>;
using PlayerAshveBulletSub2Affecter = StatusLookView<kAshveBulletSub2>;

}  // namespace Kw::Game
