/*
 * Gives each enemy kind number a view class to draw it. A look is a compile-time CharactorData
 * constant, and an alias passes it to CharactorView as a template argument, so a plain enemy needs
 * no code of its own. EnemyBrontaric and EnemyMagicCircle derive from Charactor directly, one to
 * choose its own sheet cells, the other to own a second effect. The rows at the end join these
 * views and the heroine views to kinds 0 to 47, and a new kind needs its row there or the build
 * stops.
 */
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>

#include "model/client/Enemy.h"
#include "model/common/KindTable.h"
#include "view/CharactorView.h"
#include "view/HeroineViews.h"
#include "view/ViewTable.h"

// The enemies' looks on the field: the small enemies, the units the summoner traps set down, the
// giant robot and the magic circle. Enemies that fight as a heroine wear her look.
namespace Kw::Game {

namespace EnemyLooks {

// A small enemy's sheet "Image/SmallCharactor/<name>.png" of 48-pixel cells.
constexpr CharactorData Small(std::u16string_view sheet, int32_t shadowKind,
                              std::u16string_view destroyed = DestroyedEffect::kWhite)
{
    // The last two arguments change places: UnitLookOf takes the destroyed effect before the
    // shadow kind, while Small takes it last so that it can default to white.
    return UnitLookOf(kSmallBody, sheet, destroyed, shadowKind);
}

// The same with its enlarged sheet "<name>_L.png" of 64-pixel cells.
constexpr CharactorData SmallWithEnlarged(std::u16string_view sheet, std::u16string_view enlargedSheet,
                                          int32_t shadowKind, std::u16string_view destroyed = DestroyedEffect::kWhite)
{
    // Shadow kind and destroyed effect go in once, through Small; the enlarged look adds only its
    // own numbers and sheet.
    return WithEnlarged(Small(sheet, shadowKind, destroyed), {64.0f, 10.0f, enlargedSheet});
}

inline constexpr CharactorData kFairy =
    SmallWithEnlarged(u"Image/SmallCharactor/Fairy.png", u"Image/SmallCharactor/Fairy_L.png", kShadowSmall);
inline constexpr CharactorData kRapidFairy =
    SmallWithEnlarged(u"Image/SmallCharactor/RapidFairy.png", u"Image/SmallCharactor/RapidFairy_L.png", kShadowMiddle,
                      DestroyedEffect::kGreen);
inline constexpr CharactorData kArcherFairy =
    SmallWithEnlarged(u"Image/SmallCharactor/ArcherFairy.png", u"Image/SmallCharactor/ArcherFairy_L.png",
                      kShadowMiddle, DestroyedEffect::kBlue);
inline constexpr CharactorData kFlyingFairy =
    SmallWithEnlarged(u"Image/SmallCharactor/FlyingFairy.png", u"Image/SmallCharactor/FlyingFairy_L.png",
                      kShadowMiddle, DestroyedEffect::kGreen);
// Built with Small alone, so it has no enlarged sheet.
inline constexpr CharactorData kSuicideBomber =
    Small(u"Image/SmallCharactor/SuicideBomber.png", kShadowMiddle, DestroyedEffect::kRed);
inline constexpr CharactorData kAssaultArcher =
    SmallWithEnlarged(u"Image/SmallCharactor/AssaultArcher.png", u"Image/SmallCharactor/AssaultArcher_L.png",
                      kShadowSmall, DestroyedEffect::kAqua);
inline constexpr CharactorData kLightArmor =
    SmallWithEnlarged(u"Image/SmallCharactor/LightArmor.png", u"Image/SmallCharactor/LightArmor_L.png", kShadowMiddle,
                      DestroyedEffect::kGreen);
inline constexpr CharactorData kHeavyArmor =
    SmallWithEnlarged(u"Image/SmallCharactor/HeavyArmor.png", u"Image/SmallCharactor/HeavyArmor_L.png", kShadowMiddle,
                      DestroyedEffect::kWhite);
inline constexpr CharactorData kMetalArmor =
    Small(u"Image/SmallCharactor/MetalArmor.png", kShadowSmall, DestroyedEffect::kAqua);
// kQuantityGroup copies this constant, so a change here alters both kinds 9 and 10.
inline constexpr CharactorData kQuantity =
    SmallWithEnlarged(u"Image/SmallCharactor/Quantity.png", u"Image/SmallCharactor/Quantity_L.png", kShadowSmall);
// A group of the many is drawn as one of them.
inline constexpr CharactorData kQuantityGroup = kQuantity;
inline constexpr CharactorData kCavalry =
    SmallWithEnlarged(u"Image/SmallCharactor/Cavalry.png", u"Image/SmallCharactor/Cavalry_L.png", kShadowMiddle,
                      DestroyedEffect::kRed);
inline constexpr CharactorData kCannon = Small(u"Image/SmallCharactor/Cannon.png", kShadowMiddle);
inline constexpr CharactorData kSummoner =
    Small(u"Image/SmallCharactor/Summoner.png", kShadowMiddle, DestroyedEffect::kWhite);
inline constexpr CharactorData kFlyingAttacker =
    Small(u"Image/SmallCharactor/FlyingAttacker.png", kShadowMiddle, DestroyedEffect::kRed);
inline constexpr CharactorData kTrapStunner = Small(u"Image/SmallCharactor/TrapStunner.png", kShadowMiddle);
inline constexpr CharactorData kPlayerStunner =
    Small(u"Image/SmallCharactor/PlayerStunner.png", kShadowMiddle, DestroyedEffect::kBlue);
inline constexpr CharactorData kDecoy = Small(u"Image/SmallCharactor/Decoy.png", kShadowMiddle);
inline constexpr CharactorData kBomb = Small(u"Image/SmallCharactor/Bomb.png", kShadowMiddle);
inline constexpr CharactorData kMineBomb = Small(u"Image/SmallCharactor/MineBomb.png", kShadowMiddle);
inline constexpr CharactorData kStunMine = Small(u"Image/SmallCharactor/StunMine.png", kShadowMiddle);
// The path is spelled without the "e" of the constant's name; it must match the image file, not
// the constant.
inline constexpr CharactorData kZombieFairy = Small(u"Image/SmallCharactor/ZombiFairy.png", kShadowSmall);
// PemmelDoll in HeroineBullets.h draws from this same sheet, so a new picture or cell size
// concerns both.
inline constexpr CharactorData kCorvaleDoll = Small(u"Image/SmallCharactor/CorvaleDoll.png", kShadowSmall);

// No shadow kind is passed here, unlike in Small, so UnitLookOf's own default decides it.
inline constexpr CharactorData kBrontaric =
    UnitLookOf({192.0f, 45.0f, 200.0f}, u"Image/LargeCharacter/Brontaric.png", DestroyedEffect::kWhite);
// The magic circle stands in the fairy trio's look over a goal effect of its own.
inline constexpr CharactorData kMagicCircle =
    UnitLookOf(kHeroineBody, u"Image/Heroine/Tressily.png", DestroyedEffect::kWhite);

}  // namespace EnemyLooks

using EnemyFairy = CharactorView<EnemyLooks::kFairy>;
using EnemyRapidFairy = CharactorView<EnemyLooks::kRapidFairy>;
using EnemyArcherFairy = CharactorView<EnemyLooks::kArcherFairy>;
using EnemyFlyingFairy = CharactorView<EnemyLooks::kFlyingFairy>;
using EnemySuicideBomber = CharactorView<EnemyLooks::kSuicideBomber>;
using EnemyAssaultArcher = CharactorView<EnemyLooks::kAssaultArcher>;
using EnemyLightArmor = CharactorView<EnemyLooks::kLightArmor>;
using EnemyHeavyArmor = CharactorView<EnemyLooks::kHeavyArmor>;
using EnemyMetalArmor = CharactorView<EnemyLooks::kMetalArmor>;
using EnemyQuantity = CharactorView<EnemyLooks::kQuantity>;
using EnemyQuantityGroup = CharactorView<EnemyLooks::kQuantityGroup>;
using EnemyCavalry = CharactorView<EnemyLooks::kCavalry>;
using EnemyCannon = CharactorView<EnemyLooks::kCannon>;
using EnemySummoner = CharactorView<EnemyLooks::kSummoner>;
using EnemyFlyingAttacker = CharactorView<EnemyLooks::kFlyingAttacker>;
using EnemyTrapStunner = CharactorView<EnemyLooks::kTrapStunner>;
using EnemyPlayerStunner = CharactorView<EnemyLooks::kPlayerStunner>;
using EnemyDecoy = CharactorView<EnemyLooks::kDecoy>;
using EnemyBomb = CharactorView<EnemyLooks::kBomb>;
using EnemyMineBomb = CharactorView<EnemyLooks::kMineBomb>;
using EnemyStunMine = CharactorView<EnemyLooks::kStunMine>;
using EnemyZombieFairy = CharactorView<EnemyLooks::kZombieFairy>;
using EnemyCorvaleDoll = CharactorView<EnemyLooks::kCorvaleDoll>;

// The giant robot: a sheet of 192-pixel cells whose columns are poses rather than a plain cycle
// (columns 1-6 walk, 0 stands, 7 and 8 settle after it stops), standing on the ground whatever
// its height.
class EnemyBrontaric : public Charactor {
public:
    // Sets the ground position at once, before PlaceSprite has run for the first time.
    explicit EnemyBrontaric(KwM::Game::Charactor& model);

protected:
    // Projects the model's x and z and leaves its height out of both position and priority. For x
    // 64 and z 32 the tiles are 2 and 1, the screen point is (64, 96) and the priority 96 + 4096 =
    // 4192. A sheet grid without columns or rows shows no cell, which also keeps FacingRow from a
    // remainder by zero.
    void PlaceSprite() override;

private:
    // Walking runs on the frames since the view was added, so a robot that sets off again joins
    // the cycle wherever it stands. At frame 50 the step is 25, which is past 10 and 20, giving
    // column 1 + 2 = 3. Any other state counts as stopped and runs on the frames since the state
    // changed: frame 11 gives column 0, frame 12 column 7, frame 32 column 8.
    int32_t Column() const;
};

// The magic circle: the fairy trio's look over a goal effect that lasts as long as the view is on
// the field.
class EnemyMagicCircle : public Charactor {
public:
    // Only the look is set here; the goal effect is not made until OnSetUp.
    explicit EnemyMagicCircle(KwM::Game::Charactor& model);

    // Null before OnSetUp and again after OnTakenOff. The reference is to the member itself, so
    // copy the pointer to keep the effect longer.
    const std::shared_ptr<Effect>& GetGoalEffect() const { return goal_; }

protected:
    // After the base set-up, places the effect once at the model's current point, with model.y as
    // the height; nothing in this class moves it later.
    void OnSetUp() override;
    // The stop request must come before the reset, which gives up this view's only handle on the
    // effect. The null check lets it run without a goal effect.
    void OnTakenOff() override;

private:
    // Dropping this pointer does not cut the effect short; stopRequested lets it run out.
    std::shared_ptr<Effect> goal_;
};

// The enemy views by enemy kind.
using EnemyViewTable = ViewTable<Charactor, KwM::Game::Enemy&>;

// Fixes the table type, so that a row names just its view and kind.
template <class View>
constexpr EnemyViewTable::Row EnemyViewRow(uint8_t kind)
{
    return EnemyViewTable::Of<View>(kind);
}

// Kinds are written out and must agree with the model's numbering. The heroine looks fill 21 to
// 43, apart from the helpers at 30 and 38.
inline constexpr std::initializer_list<EnemyViewTable::Row> kEnemyViewRows = {
    EnemyViewRow<EnemyFairy>(0),
    EnemyViewRow<EnemyRapidFairy>(1),
    EnemyViewRow<EnemyArcherFairy>(2),
    EnemyViewRow<EnemyFlyingFairy>(3),
    EnemyViewRow<EnemySuicideBomber>(4),
    EnemyViewRow<EnemyAssaultArcher>(5),
    EnemyViewRow<EnemyLightArmor>(6),
    EnemyViewRow<EnemyHeavyArmor>(7),
    EnemyViewRow<EnemyMetalArmor>(8),
    EnemyViewRow<EnemyQuantity>(9),
    EnemyViewRow<EnemyQuantityGroup>(10),
    EnemyViewRow<EnemyCavalry>(11),
    EnemyViewRow<EnemyCannon>(12),
    EnemyViewRow<EnemySummoner>(13),
    EnemyViewRow<EnemyFlyingAttacker>(14),
    EnemyViewRow<EnemyTrapStunner>(15),
    EnemyViewRow<EnemyPlayerStunner>(16),
    EnemyViewRow<EnemyDecoy>(17),
    EnemyViewRow<EnemyBomb>(18),
    EnemyViewRow<EnemyMineBomb>(19),
    EnemyViewRow<EnemyStunMine>(20),
    EnemyViewRow<PlayerGlimbry>(21),
    EnemyViewRow<PlayerHushwen>(22),
    EnemyViewRow<PlayerVesperin>(23),
    EnemyViewRow<PlayerFenlo>(24),
    EnemyViewRow<PlayerBraskor>(25),
    EnemyViewRow<PlayerTamsel>(26),
    EnemyViewRow<PlayerAshve>(27),
    EnemyViewRow<PlayerTurnell>(28),
    EnemyViewRow<PlayerDunwick>(29),
    EnemyViewRow<EnemyDunwicksMinion>(30),
    EnemyViewRow<PlayerQuillet>(31),
    EnemyViewRow<PlayerVelloran>(32),
    EnemyViewRow<PlayerQuenby>(33),
    EnemyViewRow<PlayerOriwen>(34),
    EnemyViewRow<PlayerPemmel>(35),
    EnemyViewRow<PlayerDorvelle>(36),
    EnemyViewRow<PlayerSelvane>(37),
    EnemyViewRow<SelvanesAmbrin>(38),
    EnemyViewRow<PlayerVostrine>(39),
    EnemyViewRow<PlayerTavel>(40),
    EnemyViewRow<PlayerKestrin>(41),
    EnemyViewRow<PlayerHalvessa>(42),
    EnemyViewRow<PlayerZelphine>(43),
    EnemyViewRow<EnemyBrontaric>(44),
    EnemyViewRow<EnemyMagicCircle>(45),
    EnemyViewRow<EnemyZombieFairy>(46),
    EnemyViewRow<EnemyCorvaleDoll>(47),
};

// Catches a missing or surplus kind at compile time, but two views with their kinds swapped still
// pass.
static_assert(RowsCoverKinds(kEnemyViewRows, KwM::Game::kEnemyKinds), "every enemy kind has its view, and only they");

}  // namespace Kw::Game
