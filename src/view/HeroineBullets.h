/*
 * Describes the heroines' shots as compile-time BulletData constants and joins the views made from
 * them to bullet kind numbers. NormalShot and SkillShot both go through FlyingShot and differ in
 * whether a hit has an effect and sound. Each constant becomes a view type through BulletView, or
 * through LateSoundBulletView where a sound follows later. The rows at the end run from kind 1 to
 * 85 without 53, 62, 74 and 75, and a few kinds share one view. Some constants have no flight
 * effect because other shots, views or statuses do the showing.
 */
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "view/BulletView.h"
#include "view/ViewCues.h"
#include "view/ViewTable.h"

// The shots of the heroines (and of the units that fight with a heroine's look): their normal
// shots, skills and spells.
namespace Kw::Game {

namespace HeroineShots {

// A normal shot: the small hit of its colour, with the common shot sounds unless it has its own.
constexpr BulletData NormalShot(std::u16string_view flight, float scale, std::u16string_view hit,
                                std::u16string_view hitSound = Sound::kSmallBulletHit,
                                std::u16string_view launchSound = Sound::kSmallBulletAttack)
{
    // The scale parameter reaches the flight effect alone; the hit effect is always passed with
    // 2.0. Since the launch sound is the last parameter, a shot that changes only that sound must
    // write out the hit sound too, as kSelvanesAmbrin does.
    return FlyingShot(flight, scale, {hit, 2.0f, hitSound}, launchSound);
}

// A skill or spell: its flight effect and its launch sound, and nothing at a hit.
constexpr BulletData SkillShot(std::u16string_view flight, float scale, std::u16string_view launchSound)
{
    // The empty braces take the place of the hit's effect, scale and sound. The launch sound has
    // no default here, so a silent skill has to say so with {}.
    return FlyingShot(flight, scale, {}, launchSound);
}

// Pemmel's doll walks out of the common flash, turned to its way; it hits nothing itself.
constexpr BulletData PemmelDoll()
{
    // Starts from an empty BulletData instead of FlyingShot, so neither a flight effect nor a hit
    // is filled in. The 48.0f agrees with the 48-pixel cells that the enemy look kCorvaleDoll uses
    // for the same sheet. The launch is then set separately, as effect, scale and sound.
    BulletData data = WithSprite({}, u"Image/SmallCharactor/CorvaleDoll.png", 48.0f);
    data.launch = {u"Effect/UNIT_CREATED.efk", 1.0f, Sound::kUnitCreated};
    return data;
}

// Tavel's arrow is a sprite turned to its flight.
inline constexpr BulletData kTavel =
    WithSprite(NormalShot({}, 1.0f, HitEffect::kRed), u"Image/HeroineBullet/Tavel1.png", 24.0f);
// Only the hit sound is replaced; the launch keeps the common small shot sound.
inline constexpr BulletData kQuenby =
    NormalShot(u"Effect/QUENBY_BULLET.efk", 6.0f, HitEffect::kAqua, Sound::kLargeBulletHit);
// kQuillet repeats these values for kind 85, so a change meant for both has to be made twice.
inline constexpr BulletData kPemmel = NormalShot(u"Effect/PEMMEL_BULLET.efk", 4.0f, HitEffect::kYellow);
// Flight and hit effects both run at 2.0 here, and both sounds are replaced by the knife pair.
inline constexpr BulletData kDorvelle =
    NormalShot(u"Effect/DORVELLE_BULLET.efk", 2.0f, HitEffect::kAqua, Sound::kKnifeHit, Sound::kKnifeAttack);
// Replaces both common sounds with the strike pair.
inline constexpr BulletData kVostrine =
    NormalShot(u"Effect/VOSTRINE_BULLET.efk", 4.0f, HitEffect::kRed, Sound::kStrikeHit, Sound::kStrikeAttack);
// Frimble's normal shot keeps both common sounds; her skills borrow Tavel's.
inline constexpr BulletData kFrimble = NormalShot(u"Effect/FRIMBLE_BULLET.efk", 6.0f, HitEffect::kAqua);
// The sword hit sound is shared with the two skill shots below, which change only the launch
// sound.
inline constexpr BulletData kKestrin =
    NormalShot(u"Effect/KESTRIN_BULLET.efk", 5.0f, HitEffect::kGreen, Sound::kSwordHit, Sound::kSwordAttack);
// A skill built as a normal shot, because it shows a hit: SkillShot would drop the green effect
// and the sword sound. Kinds 30 and 31 both use its view.
inline constexpr BulletData kKestrinSub1 =
    NormalShot(u"Effect/KESTRIN_ATTACK_SUB1.efk", 2.0f, HitEffect::kGreen, Sound::kSwordHit, Sound::kSpellKestrin1);
// First part of the second skill, kind 32. The slash that goes with it is kKestrinSub2Slash, kind
// 33, with its own effect, scale and sound and nothing at a hit.
inline constexpr BulletData kKestrinSub2 =
    NormalShot(u"Effect/KESTRIN_ATTACK_SUB2_1.efk", 3.0f, HitEffect::kGreen, Sound::kSwordHit, Sound::kSpellKestrin2_1);
inline constexpr BulletData kBraskor = NormalShot(u"Effect/BRASKOR_BULLET.efk", 2.0f, HitEffect::kYellow);
inline constexpr BulletData kFenlo = NormalShot(u"Effect/FENLO_BULLET.efk", 6.0f, HitEffect::kWhite);
// Serves two kinds, 72 and 78, so a change here shows in both.
inline constexpr BulletData kTressily = NormalShot(u"Effect/TRESSILY_BULLET.efk", 4.0f, HitEffect::kWhite);
// The view of kind 73. kTressilySpell1 holds the same values under its own name.
inline constexpr BulletData kTressilyHyper = NormalShot(u"Effect/TRESSILY_BULLET_HYPER.efk", 4.0f, HitEffect::kWhite);
// Kind 76. It matches kTressilyHyper value for value, but the two are separate constants, so
// changing one leaves the other as it was.
inline constexpr BulletData kTressilySpell1 = NormalShot(u"Effect/TRESSILY_BULLET_HYPER.efk", 4.0f, HitEffect::kWhite);
// Kind 77, with a flight effect of its own at 6.0 in place of the 4.0 of the other Tressily shots.
// As with those, the hit is the white one with the common sounds.
inline constexpr BulletData kTressilySpell2 = NormalShot(u"Effect/TRESSILY_BULLET_SPELL.efk", 6.0f, HitEffect::kWhite);
inline constexpr BulletData kTurnell = NormalShot(u"Effect/TURNELL_BULLET.efk", 6.0f, HitEffect::kBlue);
inline constexpr BulletData kHalvessa = NormalShot(u"Effect/HALVESSA_BULLET.efk", 4.0f, HitEffect::kWhite);
inline constexpr BulletData kZelphine = NormalShot(u"Effect/ZELPHINE_BULLET.efk", 4.0f, HitEffect::kBlue);
// The effect paths of this heroine spell the name with a final L, here and in both skills below.
// They must follow the files, not the constant.
inline constexpr BulletData kAshve = NormalShot(u"Effect/ASHVEL_BULLET.efk", 4.0f, HitEffect::kRed);
inline constexpr BulletData kTamsel = NormalShot(u"Effect/TAMSEL_BULLET.efk", 4.0f, HitEffect::kAqua);
// Selvane has a normal shot, a first skill and a spell here, as kinds 51, 52 and 54.
inline constexpr BulletData kSelvane = NormalShot(u"Effect/SELVANE_BULLET.efk", 2.0f, HitEffect::kYellow);
// The largest flight scale among the normal shots. The hit does not grow with it, as NormalShot
// fixes that at 2.0.
inline constexpr BulletData kOriwen = NormalShot(u"Effect/ORIWEN_BULLET.efk", 12.0f, HitEffect::kAqua);
inline constexpr BulletData kDunwick = NormalShot(u"Effect/DUNWICK_BULLET.efk", 6.0f, HitEffect::kWhite);
// Flies with an effect whose path names Selvane's second skill. The common hit sound is written
// out only to reach the launch sound behind it.
inline constexpr BulletData kSelvanesAmbrin = NormalShot(u"Effect/SELVANE_ATTACK_SUB2.efk", 4.0f, HitEffect::kRed,
                                                         Sound::kSmallBulletHit, Sound::kBeamShortAttack);
// Kind 83, right after Dunwick's own block of 79 to 82. It is an ordinary normal shot with the
// common sounds.
inline constexpr BulletData kDunwicksMinion = NormalShot(u"Effect/DUNWICK_MINION_BULLET.efk", 6.0f, HitEffect::kGreen);
// Flies with the fairy bullet effect. Kind 84 is the only row for Velloran, so there are no skill
// constants to keep in step.
inline constexpr BulletData kVelloran = NormalShot(u"Effect/FAIRY_BULLET.efk", 6.0f, HitEffect::kWhite);
// Same flight effect, scale and hit as kPemmel. Kind 85 is Quillet's only row.
inline constexpr BulletData kQuillet = NormalShot(u"Effect/PEMMEL_BULLET.efk", 4.0f, HitEffect::kYellow);

// kSpellTavel is not Tavel's alone: skills of Frimble, Halvessa, Zelphine, Tamsel, Selvane and
// Oriwen launch with it too. Give a skill another constant to change its sound, rather than
// changing what this one plays.
inline constexpr BulletData kTavelSub1 = SkillShot(u"Effect/TAVEL_ATTACK_SUB1.efk", 3.0f, Sound::kSpellTavel);
inline constexpr BulletData kTavelSub2 = SkillShot(u"Effect/TAVEL_ATTACK_SUB2.efk", 12.0f, Sound::kSpellTavel);
inline constexpr BulletData kTavelSpell = SkillShot(u"Effect/TAVEL_ATTACK_SPELL.efk", 9.0f, Sound::kSpellTavel);
// Launches with the short beam sound, while the spell two lines down uses the longer-named
// kBeamAttack; the two are easy to mix up.
inline constexpr BulletData kQuenbySub1 = SkillShot(u"Effect/QUENBY_ATTACK_SUB1.efk", 5.0f, Sound::kBeamShortAttack);
// Silent at launch, since its sound is kQuenbySub2Burst. Its view must stay a LateSoundBulletView:
// a plain BulletView would take only this constant and the burst would be lost.
inline constexpr BulletData kQuenbySub2 = SkillShot(u"Effect/QUENBY_ATTACK_SUB2.efk", 6.0f, {});
inline constexpr BulletData kQuenbySpell = SkillShot(u"Effect/QUENBY_ATTACK_SPELL.efk", 3.0f, Sound::kBeamAttack);
// The one skill here made from a sprite instead of a flight effect, so SkillShot does not fit it.
// It becomes kind 18.
inline constexpr BulletData kPemmelSub1 = PemmelDoll();
// The bomb and the beam are shown by the shots they set off (kinds 21 and 22).
inline constexpr BulletData kPemmelSub2 = SkillShot({}, 6.0f, {});
// With no flight effect there is nothing for the 6.0 to enlarge; the size of the beam is set in
// kPemmelBeam.
inline constexpr BulletData kPemmelSpell = SkillShot({}, 6.0f, {});
// Kind 21, set off by the second skill. It carries the effect and the sound that kPemmelSub2
// leaves empty, so changes to how the bomb looks belong here.
inline constexpr BulletData kPemmelExplosion = SkillShot(u"Effect/PEMMEL_ATTACK_SUB2.efk", 6.0f, Sound::kTrapBomb);
// Kind 22, the visible part of the spell, at 3.0 and with the short beam sound.
inline constexpr BulletData kPemmelBeam = SkillShot(u"Effect/PEMMEL_ATTACK_SPELL.efk", 3.0f, Sound::kBeamShortAttack);
// Reuses the white destroyed effect, which many enemy looks also use, as a flight effect at 2.0.
// It makes no sound of its own.
inline constexpr BulletData kPemmelRemove = SkillShot(DestroyedEffect::kWhite, 2.0f, {});
// Dorvelle's two skills and her spell share the scale 12.0 and one sound, and differ only in the
// effect.
inline constexpr BulletData kDorvelleSub1 = SkillShot(u"Effect/DORVELLE_ATTACK_SUB1.efk", 12.0f, Sound::kSpellDorvelle);
inline constexpr BulletData kDorvelleSub2 = SkillShot(u"Effect/DORVELLE_ATTACK_SUB2.efk", 12.0f, Sound::kSpellDorvelle);
inline constexpr BulletData kDorvelleSpell = SkillShot(u"Effect/DORVELLE_ATTACK_SPELL.efk", 12.0f, Sound::kSpellDorvelle);
// All three of Vostrine's share one sound; the second skill is smaller, at 4.0 against 6.0.
inline constexpr BulletData kVostrineSub1 = SkillShot(u"Effect/VOSTRINE_ATTACK_SUB1.efk", 6.0f, Sound::kSpellVostrine);
inline constexpr BulletData kVostrineSub2 = SkillShot(u"Effect/VOSTRINE_ATTACK_SUB2.efk", 4.0f, Sound::kSpellVostrine);
inline constexpr BulletData kVostrineSpell = SkillShot(u"Effect/VOSTRINE_ATTACK_SPELL.efk", 6.0f, Sound::kSpellVostrine);
// Frimble's skills, her spell and the extra shot below all launch with Tavel's spell sound.
inline constexpr BulletData kFrimbleSub1 = SkillShot(u"Effect/FRIMBLE_ATTACK_SUB1.efk", 10.0f, Sound::kSpellTavel);
inline constexpr BulletData kFrimbleSub2 = SkillShot(u"Effect/FRIMBLE_ATTACK_SUB2.efk", 5.0f, Sound::kSpellTavel);
inline constexpr BulletData kFrimbleSpell = SkillShot(u"Effect/FRIMBLE_ATTACK_SPELL.efk", 9.0f, Sound::kSpellTavel);
// Frimble's fifth shot, kind 28, which makes her block 24 to 28 one longer than the usual four.
// Its effect path marks it as a part of the spell.
inline constexpr BulletData kFrimbleChainningIce =
    SkillShot(u"Effect/FRIMBLE_ATTACK_SPELL_SUB.efk", 7.0f, Sound::kSpellTavel);
// Unlike kKestrinSub2 this is a SkillShot, so the slash shows nothing at a hit and makes no sword
// sound there.
inline constexpr BulletData kKestrinSub2Slash =
    SkillShot(u"Effect/KESTRIN_ATTACK_SUB2_2.efk", 5.0f, Sound::kSpellKestrin2_2);
// Kestrin's spell is shown by her copies (the view of heroine kind 15).
inline constexpr BulletData kKestrinSpell = SkillShot({}, 1.0f, {});
// Uses the short beam sound, whereas Braskor's second skill and spell use the long fire sound.
inline constexpr BulletData kBraskorSub1 = SkillShot(u"Effect/BRASKOR_ATTACK_SUB1.efk", 3.0f, Sound::kBeamShortAttack);
inline constexpr BulletData kBraskorSub2 = SkillShot(u"Effect/BRASKOR_ATTACK_SUB2.efk", 6.0f, Sound::kFireLongAttack);
inline constexpr BulletData kBraskorSpell = SkillShot(u"Effect/BRASKOR_ATTACK_SPELL.efk", 12.0f, Sound::kFireLongAttack);
// Fenlo's three are alike but for the effect path: scale 6.0 and the wind sound.
inline constexpr BulletData kFenloSub1 = SkillShot(u"Effect/FENLO_ATTACK_SUB1.efk", 6.0f, Sound::kWindAttack);
inline constexpr BulletData kFenloSub2 = SkillShot(u"Effect/FENLO_ATTACK_SUB2.efk", 6.0f, Sound::kWindAttack);
inline constexpr BulletData kFenloSpell = SkillShot(u"Effect/FENLO_ATTACK_SPELL.efk", 6.0f, Sound::kWindAttack);
// Like Fenlo's, these three differ only in their effects, here with the dark sound.
inline constexpr BulletData kTurnellSub1 = SkillShot(u"Effect/TURNELL_ATTACK_SUB1.efk", 6.0f, Sound::kDarkShortAttack);
inline constexpr BulletData kTurnellSub2 = SkillShot(u"Effect/TURNELL_ATTACK_SUB2.efk", 6.0f, Sound::kDarkShortAttack);
inline constexpr BulletData kTurnellSpell = SkillShot(u"Effect/TURNELL_ATTACK_SPELL.efk", 6.0f, Sound::kDarkShortAttack);
// Halvessa's first two skills borrow Tavel's sound; the spell takes the short beam sound instead.
inline constexpr BulletData kHalvessaSub1 = SkillShot(u"Effect/HALVESSA_ATTACK_SUB1.efk", 5.0f, Sound::kSpellTavel);
inline constexpr BulletData kHalvessaSub2 = SkillShot(u"Effect/HALVESSA_ATTACK_SUB2.efk", 6.0f, Sound::kSpellTavel);
inline constexpr BulletData kHalvessaSpell =
    SkillShot(u"Effect/HALVESSA_ATTACK_SPELL.efk", 6.0f, Sound::kBeamShortAttack);
// Zelphine's three keep one scale and one sound, again Tavel's.
inline constexpr BulletData kZelphineSub1 = SkillShot(u"Effect/ZELPHINE_ATTACK_SUB1.efk", 6.0f, Sound::kSpellTavel);
inline constexpr BulletData kZelphineSub2 = SkillShot(u"Effect/ZELPHINE_ATTACK_SUB2.efk", 6.0f, Sound::kSpellTavel);
inline constexpr BulletData kZelphineSpell = SkillShot(u"Effect/ZELPHINE_ATTACK_SPELL.efk", 6.0f, Sound::kSpellTavel);
// The largest scale in the whole set, at 36.0 against 8.0 for the spell. The heroine has no second
// skill constant, so kind 62 is left out of the rows and the spell keeps kind 63, the fourth place
// in the block.
inline constexpr BulletData kAshveSub1 = SkillShot(u"Effect/ASHVEL_ATTACK_SUB1.efk", 36.0f, Sound::kFireLongAttack);
inline constexpr BulletData kAshveSpell = SkillShot(u"Effect/ASHVEL_ATTACK_SPELL.efk", 8.0f, Sound::kFireLongAttack);
// Tamsel's three share the scale 3.0 and Tavel's sound, so only the effect tells them apart.
inline constexpr BulletData kTamselSub1 = SkillShot(u"Effect/TAMSEL_ATTACK_SUB1.efk", 3.0f, Sound::kSpellTavel);
inline constexpr BulletData kTamselSub2 = SkillShot(u"Effect/TAMSEL_ATTACK_SUB2.efk", 3.0f, Sound::kSpellTavel);
inline constexpr BulletData kTamselSpell = SkillShot(u"Effect/TAMSEL_ATTACK_SPELL.efk", 3.0f, Sound::kSpellTavel);
// The next kind, 53, has no row; Selvane's spell stays at 54, the fourth place in a block that
// starts at 51.
inline constexpr BulletData kSelvaneSub1 = SkillShot(u"Effect/SELVANE_ATTACK_SUB1.efk", 8.0f, Sound::kFireLongAttack);
// Selvane's spell shows on the units it touches (status code 12).
inline constexpr BulletData kSelvaneSpell = SkillShot({}, 1.0f, Sound::kSpellTavel);
// Oriwen's scales lie far apart, 2.0 here, 20.0 for the second skill and 6.0 for the spell, so
// they cannot be copied from one to the other.
inline constexpr BulletData kOriwenSub1 = SkillShot(u"Effect/ORIWEN_ATTACK_SUB1.efk", 2.0f, Sound::kSpellTavel);
inline constexpr BulletData kOriwenSub2 = SkillShot(u"Effect/ORIWEN_ATTACK_SUB2.efk", 20.0f, Sound::kSpellTavel);
// Takes the wind sound, while Oriwen's two skills use Tavel's.
inline constexpr BulletData kOriwenSpell = SkillShot(u"Effect/ORIWEN_ATTACK_SPELL.efk", 6.0f, Sound::kWindAttack);
// Silent at launch and without a late sound, as is the second skill below.
inline constexpr BulletData kDunwickSub1 = SkillShot(u"Effect/DUNWICK_ATTACK_SUB1.efk", 2.0f, {});
inline constexpr BulletData kDunwickSub2 = SkillShot(u"Effect/DUNWICK_ATTACK_SUB2.efk", 2.0f, {});
// Silent when cast; kDunwickSpellLanding supplies the sound afterwards. The two constants meet
// only in the alias PlayerDunwickBulletSpell, which has to name both.
inline constexpr BulletData kDunwickSpell = SkillShot(u"Effect/DUNWICK_ATTACK_SPELL.efk", 4.0f, {});

// Quenby's second skill bursts two seconds after it is cast, Dunwick's spell lands after half a
// second.
inline constexpr LateSound kQuenbySub2Burst{120, Sound::kTrapBomb};
// Delays are counted in frames at 60 a second: 30 is the half second here, as 120 is the two
// seconds of the burst above. The delay is fixed at compile time, so it must be changed by hand if
// the effect's timing changes.
inline constexpr LateSound kDunwickSpellLanding{30, Sound::kSpellDunwick};

}  // namespace HeroineShots

using PlayerTavelBullet = BulletView<HeroineShots::kTavel>;
using PlayerQuenbyBullet = BulletView<HeroineShots::kQuenby>;
using PlayerPemmelBullet = BulletView<HeroineShots::kPemmel>;
using PlayerDorvelleBullet = BulletView<HeroineShots::kDorvelle>;
using PlayerVostrineBullet = BulletView<HeroineShots::kVostrine>;
using PlayerFrimbleBullet = BulletView<HeroineShots::kFrimble>;
using PlayerKestrinBullet = BulletView<HeroineShots::kKestrin>;
using PlayerKestrinBulletSub1 = BulletView<HeroineShots::kKestrinSub1>;
using PlayerKestrinBulletSub2 = BulletView<HeroineShots::kKestrinSub2>;
using PlayerBraskorBullet = BulletView<HeroineShots::kBraskor>;
using PlayerFenloBullet = BulletView<HeroineShots::kFenlo>;
using PlayerTressilyBullet = BulletView<HeroineShots::kTressily>;
using PlayerTressilyBulletHyper = BulletView<HeroineShots::kTressilyHyper>;
using PlayerTressilyBulletSpell1 = BulletView<HeroineShots::kTressilySpell1>;
using PlayerTressilyBulletSpell2 = BulletView<HeroineShots::kTressilySpell2>;
using PlayerTurnellBullet = BulletView<HeroineShots::kTurnell>;
using PlayerHalvessaBullet = BulletView<HeroineShots::kHalvessa>;
using PlayerZelphineBullet = BulletView<HeroineShots::kZelphine>;
using PlayerAshveBullet = BulletView<HeroineShots::kAshve>;
using PlayerTamselBullet = BulletView<HeroineShots::kTamsel>;
using PlayerSelvaneBullet = BulletView<HeroineShots::kSelvane>;
using PlayerOriwenBullet = BulletView<HeroineShots::kOriwen>;
using PlayerDunwickBullet = BulletView<HeroineShots::kDunwick>;
using SelvanesAmbrinBullet = BulletView<HeroineShots::kSelvanesAmbrin>;
using EnemyDunwicksMinionBullet = BulletView<HeroineShots::kDunwicksMinion>;
using PlayerVelloranBullet = BulletView<HeroineShots::kVelloran>;
using PlayerQuilletBullet = BulletView<HeroineShots::kQuillet>;

using PlayerTavelBulletSub1 = BulletView<HeroineShots::kTavelSub1>;
using PlayerTavelBulletSub2 = BulletView<HeroineShots::kTavelSub2>;
using PlayerTavelBulletSpell = BulletView<HeroineShots::kTavelSpell>;
using PlayerQuenbyBulletSub1 = BulletView<HeroineShots::kQuenbySub1>;
using PlayerQuenbyBulletSub2 = LateSoundBulletView<HeroineShots::kQuenbySub2, HeroineShots::kQuenbySub2Burst>;
using PlayerQuenbyBulletSpell = BulletView<HeroineShots::kQuenbySpell>;
using PlayerPemmelBulletSub1 = BulletView<HeroineShots::kPemmelSub1>;
using PlayerPemmelBulletSub2 = BulletView<HeroineShots::kPemmelSub2>;
using PlayerPemmelBulletSpell = BulletView<HeroineShots::kPemmelSpell>;
using PlayerPemmelExplosion = BulletView<HeroineShots::kPemmelExplosion>;
using PlayerPemmelBeam = BulletView<HeroineShots::kPemmelBeam>;
using PlayerPemmelBulletRemove = BulletView<HeroineShots::kPemmelRemove>;
using PlayerDorvelleBulletSub1 = BulletView<HeroineShots::kDorvelleSub1>;
using PlayerDorvelleBulletSub2 = BulletView<HeroineShots::kDorvelleSub2>;
using PlayerDorvelleBulletSpell = BulletView<HeroineShots::kDorvelleSpell>;
using PlayerVostrineBulletSub1 = BulletView<HeroineShots::kVostrineSub1>;
using PlayerVostrineBulletSub2 = BulletView<HeroineShots::kVostrineSub2>;
using PlayerVostrineBulletSpell = BulletView<HeroineShots::kVostrineSpell>;
using PlayerFrimbleBulletSub1 = BulletView<HeroineShots::kFrimbleSub1>;
using PlayerFrimbleBulletSub2 = BulletView<HeroineShots::kFrimbleSub2>;
using PlayerFrimbleBulletSpell = BulletView<HeroineShots::kFrimbleSpell>;
using PlayerFrimbleChainningIce = BulletView<HeroineShots::kFrimbleChainningIce>;
using PlayerKestrinBulletSub2Slash = BulletView<HeroineShots::kKestrinSub2Slash>;
using PlayerKestrinBulletSpell = BulletView<HeroineShots::kKestrinSpell>;
using PlayerBraskorBulletSub1 = BulletView<HeroineShots::kBraskorSub1>;
using PlayerBraskorBulletSub2 = BulletView<HeroineShots::kBraskorSub2>;
using PlayerBraskorBulletSpell = BulletView<HeroineShots::kBraskorSpell>;
using PlayerFenloBulletSub1 = BulletView<HeroineShots::kFenloSub1>;
using PlayerFenloBulletSub2 = BulletView<HeroineShots::kFenloSub2>;
using PlayerFenloBulletSpell = BulletView<HeroineShots::kFenloSpell>;
using PlayerTurnellBulletSub1 = BulletView<HeroineShots::kTurnellSub1>;
using PlayerTurnellBulletSub2 = BulletView<HeroineShots::kTurnellSub2>;
using PlayerTurnellBulletSpell = BulletView<HeroineShots::kTurnellSpell>;
using PlayerHalvessaBulletSub1 = BulletView<HeroineShots::kHalvessaSub1>;
using PlayerHalvessaBulletSub2 = BulletView<HeroineShots::kHalvessaSub2>;
using PlayerHalvessaBulletSpell = BulletView<HeroineShots::kHalvessaSpell>;
using PlayerZelphineBulletSub1 = BulletView<HeroineShots::kZelphineSub1>;
using PlayerZelphineBulletSub2 = BulletView<HeroineShots::kZelphineSub2>;
using PlayerZelphineBulletSpell = BulletView<HeroineShots::kZelphineSpell>;
using PlayerAshveBulletSub1 = BulletView<HeroineShots::kAshveSub1>;
using PlayerAshveBulletSpell = BulletView<HeroineShots::kAshveSpell>;
using PlayerTamselBulletSub1 = BulletView<HeroineShots::kTamselSub1>;
using PlayerTamselBulletSub2 = BulletView<HeroineShots::kTamselSub2>;
using PlayerTamselBulletSpell = BulletView<HeroineShots::kTamselSpell>;
using PlayerSelvaneBulletSub1 = BulletView<HeroineShots::kSelvaneSub1>;
using PlayerSelvaneBulletSpell = BulletView<HeroineShots::kSelvaneSpell>;
using PlayerOriwenBulletSub1 = BulletView<HeroineShots::kOriwenSub1>;
using PlayerOriwenBulletSub2 = BulletView<HeroineShots::kOriwenSub2>;
using PlayerOriwenBulletSpell = BulletView<HeroineShots::kOriwenSpell>;
using PlayerDunwickBulletSub1 = BulletView<HeroineShots::kDunwickSub1>;
using PlayerDunwickBulletSub2 = BulletView<HeroineShots::kDunwickSub2>;
using PlayerDunwickBulletSpell = LateSoundBulletView<HeroineShots::kDunwickSpell, HeroineShots::kDunwickSpellLanding>;

// Kinds come in blocks of four a heroine (normal shot, first skill, second skill, spell) where her
// shots are all of a kind; the others one by one.
inline constexpr std::initializer_list<BulletViewTable::Row> kHeroineBulletRows = {
    BulletViewRow<PlayerTavelBullet>(1),
    BulletViewRow<PlayerTavelBulletSub1>(2),
    BulletViewRow<PlayerTavelBulletSub2>(3),
    BulletViewRow<PlayerTavelBulletSpell>(4),
    BulletViewRow<PlayerVostrineBullet>(5),
    BulletViewRow<PlayerVostrineBulletSub1>(6),
    BulletViewRow<PlayerVostrineBulletSub2>(7),
    BulletViewRow<PlayerVostrineBulletSpell>(8),
    BulletViewRow<PlayerQuenbyBullet>(9),
    BulletViewRow<PlayerQuenbyBulletSub1>(10),
    BulletViewRow<PlayerQuenbyBulletSub2>(11),
    BulletViewRow<PlayerQuenbyBulletSpell>(12),
    BulletViewRow<PlayerDorvelleBullet>(13),
    BulletViewRow<PlayerDorvelleBulletSub1>(14),
    BulletViewRow<PlayerDorvelleBulletSub2>(15),
    BulletViewRow<PlayerDorvelleBulletSpell>(16),
    BulletViewRow<PlayerPemmelBullet>(17),
    BulletViewRow<PlayerPemmelBulletSub1>(18),
    BulletViewRow<PlayerPemmelBulletSub2>(19),
    BulletViewRow<PlayerPemmelBulletSpell>(20),
    BulletViewRow<PlayerPemmelExplosion>(21),
    BulletViewRow<PlayerPemmelBeam>(22),
    BulletViewRow<PlayerPemmelBulletRemove>(23),
    BulletViewRow<PlayerFrimbleBullet>(24),
    BulletViewRow<PlayerFrimbleBulletSub1>(25),
    BulletViewRow<PlayerFrimbleBulletSub2>(26),
    BulletViewRow<PlayerFrimbleBulletSpell>(27),
    BulletViewRow<PlayerFrimbleChainningIce>(28),
    BulletViewRow<PlayerKestrinBullet>(29),
    BulletViewRow<PlayerKestrinBulletSub1>(30),
    BulletViewRow<PlayerKestrinBulletSub1>(31),
    BulletViewRow<PlayerKestrinBulletSub2>(32),
    BulletViewRow<PlayerKestrinBulletSub2Slash>(33),
    BulletViewRow<PlayerKestrinBulletSpell>(34),
    BulletViewRow<PlayerBraskorBullet>(35),
    BulletViewRow<PlayerBraskorBulletSub1>(36),
    BulletViewRow<PlayerBraskorBulletSub2>(37),
    BulletViewRow<PlayerBraskorBulletSpell>(38),
    BulletViewRow<PlayerFenloBullet>(39),
    BulletViewRow<PlayerFenloBulletSub1>(40),
    BulletViewRow<PlayerFenloBulletSub2>(41),
    BulletViewRow<PlayerFenloBulletSpell>(42),
    BulletViewRow<PlayerTurnellBullet>(43),
    BulletViewRow<PlayerTurnellBulletSub1>(44),
    BulletViewRow<PlayerTurnellBulletSub2>(45),
    BulletViewRow<PlayerTurnellBulletSpell>(46),
    BulletViewRow<PlayerHalvessaBullet>(47),
    BulletViewRow<PlayerHalvessaBulletSub1>(48),
    BulletViewRow<PlayerHalvessaBulletSub2>(49),
    BulletViewRow<PlayerHalvessaBulletSpell>(50),
    BulletViewRow<PlayerSelvaneBullet>(51),
    BulletViewRow<PlayerSelvaneBulletSub1>(52),
    BulletViewRow<PlayerSelvaneBulletSpell>(54),
    BulletViewRow<SelvanesAmbrinBullet>(55),
    BulletViewRow<PlayerZelphineBullet>(56),
    BulletViewRow<PlayerZelphineBulletSub1>(57),
    BulletViewRow<PlayerZelphineBulletSub2>(58),
    BulletViewRow<PlayerZelphineBulletSpell>(59),
    BulletViewRow<PlayerAshveBullet>(60),
    BulletViewRow<PlayerAshveBulletSub1>(61),
    BulletViewRow<PlayerAshveBulletSpell>(63),
    BulletViewRow<PlayerTamselBullet>(64),
    BulletViewRow<PlayerTamselBulletSub1>(65),
    BulletViewRow<PlayerTamselBulletSub2>(66),
    BulletViewRow<PlayerTamselBulletSpell>(67),
    BulletViewRow<PlayerOriwenBullet>(68),
    BulletViewRow<PlayerOriwenBulletSub1>(69),
    BulletViewRow<PlayerOriwenBulletSub2>(70),
    BulletViewRow<PlayerOriwenBulletSpell>(71),
    BulletViewRow<PlayerTressilyBullet>(72),
    BulletViewRow<PlayerTressilyBulletHyper>(73),
    BulletViewRow<PlayerTressilyBulletSpell1>(76),
    BulletViewRow<PlayerTressilyBulletSpell2>(77),
    BulletViewRow<PlayerTressilyBullet>(78),
    BulletViewRow<PlayerDunwickBullet>(79),
    BulletViewRow<PlayerDunwickBulletSub1>(80),
    BulletViewRow<PlayerDunwickBulletSub2>(81),
    BulletViewRow<PlayerDunwickBulletSpell>(82),
    BulletViewRow<EnemyDunwicksMinionBullet>(83),
    BulletViewRow<PlayerVelloranBullet>(84),
    BulletViewRow<PlayerQuilletBullet>(85),
};

}  // namespace Kw::Game
