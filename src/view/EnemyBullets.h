/*
 * Builds the looks of the enemy side's shots as compile-time constants and ties them to bullet
 * kinds. HittingShot and Blast fill a BulletData, a view alias takes that constant as its template
 * argument, and kEnemyBulletRows pairs the aliases with kind numbers. A new shot therefore needs a
 * look, an alias and a row. The templates take the looks by reference, which calls for objects
 * with static storage; being inline, each has one address in the whole program, so an alias names
 * the same type wherever it is used.
 */
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "view/BulletView.h"
#include "view/HeroineBullets.h"
#include "view/ViewCues.h"
#include "view/ViewTable.h"

// The enemies' shots, drawn by their flight effects alone.
namespace Kw::Game {

namespace EnemyShots {

// A shot that hits: the small hit of its colour with the shot's sounds.
constexpr BulletData HittingShot(std::u16string_view flight, float scale, std::u16string_view hit,
                                 std::u16string_view hitSound, std::u16string_view launchSound)
{
    // The hit effect has a fixed scale of 2.0, while `scale` sizes the flight effect alone and is
    // multiplied by the model bullet's size factor: 6.0 with a factor of 0.5 flies at 3.0. The
    // texture stays empty, so no sprite is drawn.
    return Directional(FlyingShot(flight, scale, {hit, 2.0f, hitSound}, launchSound));
}

// A blast or spell that shows nothing where it touches.
constexpr BulletData Blast(std::u16string_view flight, float scale, std::u16string_view launchSound)
{
    // The empty hit cue has neither effect nor sound, so a hit is silent as well as unseen. The
    // directional flag stays off; a look that needs it wraps the result in Directional.
    return FlyingShot(flight, scale, {}, launchSound);
}

inline constexpr BulletData kFairy = HittingShot(u"Effect/FAIRY_BULLET.efk", 6.0f, HitEffect::kWhite,
                                                 Sound::kSmallBulletHit, Sound::kSmallBulletAttack);
inline constexpr BulletData kFlyingFairy = HittingShot(u"Effect/FLYING_FAIRY_BULLET.efk", 2.0f, HitEffect::kGreen,
                                                       Sound::kJavelinHit, Sound::kJavelinAttack);
inline constexpr BulletData kArcherFairy = HittingShot(u"Effect/ARCHER_FAIRY_BULLET.efk", 2.0f, HitEffect::kBlue,
                                                       Sound::kArrowHit, Sound::kArrowAttack);
// Equal in value to kBomb and kMineBomb, yet an object of its own. The views are told apart by the
// look's address, so the three aliases are three types, and one look can be changed without
// touching the others.
inline constexpr BulletData kSuicideBomber = Blast(u"Effect/TRAP_BOMB.efk", 4.0f, Sound::kTrapBomb);
inline constexpr BulletData kAssaultArcher = HittingShot(u"Effect/ASSAULT_ARCHER_BULLET.efk", 6.0f, HitEffect::kAqua,
                                                         Sound::kSmallBulletHit, Sound::kSmallBulletAttack);
inline constexpr BulletData kLightArmor = HittingShot(u"Effect/LIGHT_ARMOR_BULLET.efk", 2.0f, HitEffect::kGreen,
                                                      Sound::kJavelinHit, Sound::kJavelinAttack);
inline constexpr BulletData kHeavyArmor = HittingShot(u"Effect/HEAVY_ARMOR_BULLET.efk", 2.0f, HitEffect::kAqua,
                                                      Sound::kSmallBulletHit, Sound::kSmallBulletAttack);
inline constexpr BulletData kCavalry = HittingShot(u"Effect/CAVALRY_BULLET.efk", 3.0f, HitEffect::kRed,
                                                   Sound::kSwordHit, Sound::kSwordAttack);
// The launch sound is the first of two: kCannonLanding adds the second through
// LateSoundBulletView.
inline constexpr BulletData kCannon = Blast(u"Effect/CANNON_BULLET.efk", 2.0f, Sound::kDropAttack);
// An empty launch sound is skipped, so this shot is its flight effect and nothing else.
inline constexpr BulletData kSummoner = Blast(u"Effect/SUMMONER_SPELL.efk", 2.0f, {});
inline constexpr BulletData kFlyingAttacker = HittingShot(u"Effect/FLYING_ATTACKER_BULLET.efk", 2.0f, HitEffect::kRed,
                                                          Sound::kJavelinHit, Sound::kJavelinAttack);
// Directional goes around Blast because Blast itself leaves the flag off.
inline constexpr BulletData kTrapStunner = Directional(Blast(u"Effect/TRAP_STUNNER_SPELL.efk", 6.0f, Sound::kEleAttack));
inline constexpr BulletData kPlayerStunner =
    Directional(Blast(u"Effect/PLAYER_STUNNER_BULLET.efk", 6.0f, Sound::kSmallBulletAttack));
inline constexpr BulletData kBomb = Blast(u"Effect/TRAP_BOMB.efk", 4.0f, Sound::kTrapBomb);
inline constexpr BulletData kMineBomb = Blast(u"Effect/TRAP_BOMB.efk", 4.0f, Sound::kTrapBomb);
inline constexpr BulletData kStunMine = Blast(u"Effect/TRAP_STUNMINE.efk", 3.0f, Sound::kCommonSpellAttack);
// Silent at launch and on a hit; the sound of this shot comes from kBrontaricLanding.
inline constexpr BulletData kBrontaric = Blast(u"Effect/BRONTARIC_BULLET.efk", 2.0f, {});
// A hit shows the blue effect without a sound, since the empty path switches off that half of the
// cue only.
inline constexpr BulletData kAttackingMagicCircle =
    HittingShot(u"Effect/MAGICCIRCLE_BULLET.efk", 2.0f, HitEffect::kBlue, {}, Sound::kEleAttack);

// The stunner's bolt, the cannon ball and the robot's shot play one more sound late in their flight.
inline constexpr LateSound kPlayerStunnerLanding{60, Sound::kSpellTavel};
// The view tests for exactly this count before the base update runs. A cannon ball must therefore
// still be in flight at count 60, and a shorter flight in the model would drop the sound.
inline constexpr LateSound kCannonLanding{60, Sound::kDropHit};
// Its own frame number, later than the other two, because each LateSound is a separate template
// argument; changing it affects this shot alone.
inline constexpr LateSound kBrontaricLanding{90, Sound::kTrapBomb};

}  // namespace EnemyShots

using EnemyFairyBullet = BulletView<EnemyShots::kFairy>;
using EnemyFlyingFairyBullet = BulletView<EnemyShots::kFlyingFairy>;
using EnemyArcherFairyBullet = BulletView<EnemyShots::kArcherFairy>;
using EnemySuicideBomberBullet = BulletView<EnemyShots::kSuicideBomber>;
using EnemyAssaultArcherBullet = BulletView<EnemyShots::kAssaultArcher>;
using EnemyLightArmorBullet = BulletView<EnemyShots::kLightArmor>;
using EnemyHeavyArmorBullet = BulletView<EnemyShots::kHeavyArmor>;
using EnemyCavalryBullet = BulletView<EnemyShots::kCavalry>;
using EnemyCannonBullet = LateSoundBulletView<EnemyShots::kCannon, EnemyShots::kCannonLanding>;
using EnemySummonerBullet = BulletView<EnemyShots::kSummoner>;
using EnemyFlyingAttackerBullet = BulletView<EnemyShots::kFlyingAttacker>;
using EnemyTrapStunnerBullet = BulletView<EnemyShots::kTrapStunner>;
using EnemyPlayerStunnerBullet = LateSoundBulletView<EnemyShots::kPlayerStunner, EnemyShots::kPlayerStunnerLanding>;
using EnemyBombBullet = BulletView<EnemyShots::kBomb>;
using EnemyMineBombBullet = BulletView<EnemyShots::kMineBomb>;
using EnemyStunMineBullet = BulletView<EnemyShots::kStunMine>;
using EnemyBrontaricBullet = LateSoundBulletView<EnemyShots::kBrontaric, EnemyShots::kBrontaricLanding>;
using AttackingMagicCircleBullet = BulletView<EnemyShots::kAttackingMagicCircle>;

// The enemies' shots by bullet kind; kind 104, a shot of the enemy side, has the look of Tavel's arrow.
inline constexpr std::initializer_list<BulletViewTable::Row> kEnemyBulletRows = {
    BulletViewRow<EnemyBrontaricBullet>(86),
    BulletViewRow<EnemyBombBullet>(89),
    BulletViewRow<EnemyMineBombBullet>(90),
    BulletViewRow<EnemyStunMineBullet>(91),
    BulletViewRow<EnemyFairyBullet>(102),
    BulletViewRow<EnemyAssaultArcherBullet>(103),
    BulletViewRow<PlayerTavelBullet>(104),
    BulletViewRow<EnemySuicideBomberBullet>(105),
    BulletViewRow<EnemyCannonBullet>(106),
    BulletViewRow<EnemyArcherFairyBullet>(107),
    BulletViewRow<EnemyFlyingFairyBullet>(108),
    BulletViewRow<EnemyLightArmorBullet>(109),
    BulletViewRow<EnemyHeavyArmorBullet>(110),
    BulletViewRow<EnemyCavalryBullet>(111),
    BulletViewRow<EnemyFlyingAttackerBullet>(112),
    BulletViewRow<EnemyTrapStunnerBullet>(113),
    BulletViewRow<EnemyPlayerStunnerBullet>(114),
    BulletViewRow<EnemySummonerBullet>(115),
    BulletViewRow<AttackingMagicCircleBullet>(116),
};

}  // namespace Kw::Game
