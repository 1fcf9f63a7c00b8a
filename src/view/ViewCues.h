/*
 * Gives one spelling to each effect and sound path, for looks to put in their data. The values are
 * views of string literals, which last as long as the program, so a look can keep one without
 * copying the text. Being inline constexpr, they can be used in constant tables and have a single
 * definition however many sources include them. Nothing is loaded or checked here, so a misspelled
 * path still compiles.
 */
#pragma once

#include <string_view>

// The effect and sound files that many heroine and enemy looks share.
namespace Kw::Game {

namespace DestroyedEffect {
// Six of these colour names, kRed among them, also stand in HitEffect for other files. Write the
// namespace out: with both opened by using-directives, a bare kRed would be ambiguous.
inline constexpr std::u16string_view kWhite = u"Effect/UNIT_DESTROYED_WHITE.efk";
inline constexpr std::u16string_view kRed = u"Effect/UNIT_DESTROYED_RED.efk";
inline constexpr std::u16string_view kAqua = u"Effect/UNIT_DESTROYED_AQUA.efk";
inline constexpr std::u16string_view kYellow = u"Effect/UNIT_DESTROYED_YELLOW.efk";
inline constexpr std::u16string_view kGreen = u"Effect/UNIT_DESTROYED_GREEN.efk";
inline constexpr std::u16string_view kBlue = u"Effect/UNIT_DESTROYED_BLUE.efk";
// The one colour here without a partner in HitEffect, so a purple look has to choose its hit
// effect separately.
inline constexpr std::u16string_view kPurple = u"Effect/UNIT_DESTROYED_PURPLE.efk";
}  // namespace DestroyedEffect

namespace HitEffect {
// The attacking tower's shot in TrapKinds.h spells this path out itself, so renaming the file
// means changing both places.
inline constexpr std::u16string_view kRed = u"Effect/HIT_SMALL_RED.efk";
inline constexpr std::u16string_view kAqua = u"Effect/HIT_SMALL_AQUA.efk";
inline constexpr std::u16string_view kYellow = u"Effect/HIT_SMALL_YELLOW.efk";
inline constexpr std::u16string_view kGreen = u"Effect/HIT_SMALL_GREEN.efk";
inline constexpr std::u16string_view kWhite = u"Effect/HIT_SMALL_WHITE.efk";
inline constexpr std::u16string_view kBlue = u"Effect/HIT_SMALL_BLUE.efk";
}  // namespace HitEffect

namespace Sound {
inline constexpr std::u16string_view kUnitCreated = u"SoundEffect/GameBasic/Unit_Created.wav";
// Also written out in TrapKinds.h, as the hit sound of the attacking tower's shot.
inline constexpr std::u16string_view kSmallBulletHit = u"SoundEffect/GameBasic/SmallBullet_Hit.wav";
// TrapKinds.h has its own constant for this path, kSmallShotSound, which must change along with
// it.
inline constexpr std::u16string_view kSmallBulletAttack = u"SoundEffect/GameBasic/SmallBullet_Attack.wav";
inline constexpr std::u16string_view kLargeBulletHit = u"SoundEffect/GameBasic/LargeBullet_Hit.wav";
inline constexpr std::u16string_view kKnifeHit = u"SoundEffect/GameBasic/Knife_Hit.wav";
inline constexpr std::u16string_view kKnifeAttack = u"SoundEffect/GameBasic/Knife_Attack.wav";
inline constexpr std::u16string_view kStrikeHit = u"SoundEffect/GameBasic/Strike_Hit.wav";
inline constexpr std::u16string_view kStrikeAttack = u"SoundEffect/GameBasic/Strike_Attack.wav";
inline constexpr std::u16string_view kSwordHit = u"SoundEffect/GameBasic/Sword_Hit.wav";
inline constexpr std::u16string_view kSwordAttack = u"SoundEffect/GameBasic/Sword_Attack.wav";
inline constexpr std::u16string_view kJavelinHit = u"SoundEffect/GameBasic/Javelin_Hit.wav";
inline constexpr std::u16string_view kJavelinAttack = u"SoundEffect/GameBasic/Javelin_Attack.wav";
inline constexpr std::u16string_view kArrowHit = u"SoundEffect/GameBasic/Arrow_Hit.wav";
inline constexpr std::u16string_view kArrowAttack = u"SoundEffect/GameBasic/Arrow_Attack.wav";
inline constexpr std::u16string_view kDropAttack = u"SoundEffect/GameBasic/Drop_Attack.wav";
inline constexpr std::u16string_view kDropHit = u"SoundEffect/GameBasic/Drop_Hit.wav";
// The stun floor's look repeats this path as a literal.
inline constexpr std::u16string_view kEleAttack = u"SoundEffect/GameBasic/Ele_Attack.wav";
// The cannon tower's splash repeats this path as its launch sound.
inline constexpr std::u16string_view kTrapBomb = u"SoundEffect/GameBasic/Trap_Bomb.wav";
inline constexpr std::u16string_view kCommonSpellAttack = u"SoundEffect/GameBasic/CommonSpell_Attack.wav";
inline constexpr std::u16string_view kBeamShortAttack = u"SoundEffect/GameBasic/BeamShort_Attack.wav";
inline constexpr std::u16string_view kBeamAttack = u"SoundEffect/GameBasic/Beam_Attack.wav";
inline constexpr std::u16string_view kFireLongAttack = u"SoundEffect/GameBasic/FireLong_Attack.wav";
// The DoT tower's look repeats this path as its attack sound.
inline constexpr std::u16string_view kWindAttack = u"SoundEffect/GameBasic/Wind_Attack.wav";
inline constexpr std::u16string_view kDarkShortAttack = u"SoundEffect/GameBasic/DarkShort_Attack.wav";
inline constexpr std::u16string_view kSpellTavel = u"SoundEffect/GameBasic/Spell_Tavel.wav";
inline constexpr std::u16string_view kSpellDorvelle = u"SoundEffect/GameBasic/Spell_Dorvelle.wav";
inline constexpr std::u16string_view kSpellVostrine = u"SoundEffect/GameBasic/Spell_Vostrine.wav";
inline constexpr std::u16string_view kSpellKestrin1 = u"SoundEffect/GameBasic/Spell_Kestrin1.wav";
// Number 2 has two files and no constant without a suffix, so a look that needs both sounds has to
// name each.
inline constexpr std::u16string_view kSpellKestrin2_1 = u"SoundEffect/GameBasic/Spell_Kestrin2_1.wav";
inline constexpr std::u16string_view kSpellKestrin2_2 = u"SoundEffect/GameBasic/Spell_Kestrin2_2.wav";
inline constexpr std::u16string_view kSpellKestrin3 = u"SoundEffect/GameBasic/Spell_Kestrin3.wav";
inline constexpr std::u16string_view kSpellDunwick = u"SoundEffect/GameBasic/Spell_Dunwick.wav";
}  // namespace Sound

}  // namespace Kw::Game
