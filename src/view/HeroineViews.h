/*
 * Builds the looks of heroines and a few small units as compile-time data and turns each into a
 * view type of its own. A sheet path and a destroyed effect go through a helper that yields a
 * CharactorData constant, and that constant becomes the template argument of CharactorView. The
 * player views are then paired with kind numbers in a constexpr row list, which is checked against
 * the model's heroine kinds during compilation. Velloran, Quillet, Selvane's Ambrin and Dunwick's
 * minion get view types but no row, so code that wants them must name the type rather than go
 * through a kind.
 */
#pragma once

#include <cstdint>
#include <initializer_list>

#include "model/client/Player.h"
#include "model/common/KindTable.h"
#include "view/CharactorView.h"
#include "view/ViewTable.h"

// The heroines' looks on the field, also worn by the named enemies that fight as a heroine, and
// the looks of two summoned units.
namespace Kw::Game {

namespace HeroineLooks {

// A heroine's sheet "Image/Heroine/<name>.png" of 96-pixel cells.
constexpr CharactorData Heroine(std::u16string_view sheet, std::u16string_view destroyed)
{
    // The body is fixed here, so a unit with another body has to call UnitLookOf itself, as the
    // kSmallBody looks below do.
    return UnitLookOf(kHeroineBody, sheet, destroyed);
}

// The clone of Kestrin appears in her spell's flash instead of the common one.
constexpr CharactorData KestrinCopy()
{
    // Starts from the same sheet as kKestrin but with the green destroyed effect instead of the
    // white one, so the two differ both when they appear and when they are destroyed.
    CharactorData data = Heroine(u"Image/Heroine/Kestrin.png", DestroyedEffect::kGreen);
    // The whole created entry is replaced at once: effect, number and sound. Everything here must
    // stay a constant expression, because the result ends up as a template argument.
    data.created = {u"Effect/KESTRIN_ATTACK_SPELL.efk", 2.0f, Sound::kSpellKestrin3};
    return data;
}

// The fairy trio is one unit whose three fairies carry their own bars.
constexpr CharactorData Tressily()
{
    CharactorData data = Heroine(u"Image/Heroine/Tressily.png", DestroyedEffect::kWhite);
    // Changed on a local copy after the common look is built, so the other heroines keep the
    // setting that UnitLookOf gave them.
    data.hpBarShown = false;
    return data;
}

// Being inline, each constant is one object across the program, so a view type named from it is
// the same type in every source file that includes this header.
inline constexpr CharactorData kTavel = Heroine(u"Image/Heroine/Tavel.png", DestroyedEffect::kRed);
inline constexpr CharactorData kQuenby = Heroine(u"Image/Heroine/Quenby.png", DestroyedEffect::kAqua);
inline constexpr CharactorData kDorvelle = Heroine(u"Image/Heroine/Dorvelle.png", DestroyedEffect::kAqua);
inline constexpr CharactorData kPemmel = Heroine(u"Image/Heroine/Pemmel.png", DestroyedEffect::kYellow);
inline constexpr CharactorData kVostrine = Heroine(u"Image/Heroine/Vostrine.png", DestroyedEffect::kRed);
inline constexpr CharactorData kFrimble = Heroine(u"Image/Heroine/Frimble.png", DestroyedEffect::kAqua);
inline constexpr CharactorData kKestrin = Heroine(u"Image/Heroine/Kestrin.png", DestroyedEffect::kWhite);
// A constant separate from kKestrin, which gives the clone its own view type and lets it hold kind
// 15 while Kestrin holds kind 6.
inline constexpr CharactorData kKestrinCopy = KestrinCopy();
inline constexpr CharactorData kBraskor = Heroine(u"Image/Heroine/Braskor.png", DestroyedEffect::kYellow);
inline constexpr CharactorData kFenlo = Heroine(u"Image/Heroine/Fenlo.png", DestroyedEffect::kWhite);
inline constexpr CharactorData kOriwen = Heroine(u"Image/Heroine/Oriwen.png", DestroyedEffect::kGreen);
// The ordinary look is finished first and then passed to WithEnlarged together with a second
// sheet, Dunwick_L.png. The minion's look is composed the same way.
inline constexpr CharactorData kDunwick = WithEnlarged(Heroine(u"Image/Heroine/Dunwick.png", DestroyedEffect::kWhite),
                                                       {128.0f, 19.5f, u"Image/Heroine/Dunwick_L.png"});
inline constexpr CharactorData kTressily = Tressily();
// This look and the next two use kSmallBody, which is why they bypass Heroine().
inline constexpr CharactorData kGlimbry = UnitLookOf(kSmallBody, u"Image/Heroine/Glimbry.png", DestroyedEffect::kWhite);
inline constexpr CharactorData kHushwen = UnitLookOf(kSmallBody, u"Image/Heroine/Hushwen.png", DestroyedEffect::kWhite);
inline constexpr CharactorData kVesperin =
    UnitLookOf(kSmallBody, u"Image/Heroine/Vesperin.png", DestroyedEffect::kWhite);
inline constexpr CharactorData kTurnell = Heroine(u"Image/Heroine/Turnell.png", DestroyedEffect::kBlue);
inline constexpr CharactorData kHalvessa = Heroine(u"Image/Heroine/Halvessa.png", DestroyedEffect::kWhite);
inline constexpr CharactorData kZelphine = Heroine(u"Image/Heroine/Zelphine.png", DestroyedEffect::kPurple);
// The constant is spelled without the final letter of its sheet, Ashvel.png. The path is a plain
// string, so the compiler would not notice if the two were wrongly made to match.
inline constexpr CharactorData kAshve = Heroine(u"Image/Heroine/Ashvel.png", DestroyedEffect::kRed);
inline constexpr CharactorData kTamsel = Heroine(u"Image/Heroine/Tamsel.png", DestroyedEffect::kAqua);
inline constexpr CharactorData kSelvane = Heroine(u"Image/Heroine/Selvane.png", DestroyedEffect::kWhite);
inline constexpr CharactorData kVelloran = Heroine(u"Image/Heroine/Velloran.png", DestroyedEffect::kWhite);
inline constexpr CharactorData kQuillet = Heroine(u"Image/Heroine/Quillet.png", DestroyedEffect::kWhite);
inline constexpr CharactorData kSelvanesAmbrin =
    UnitLookOf(kSmallBody, u"Image/SmallCharactor/Jewel_0.png", DestroyedEffect::kWhite);
inline constexpr CharactorData kDunwicksMinion =
    WithEnlarged(UnitLookOf(kSmallBody, u"Image/SmallCharactor/DunwickMinion.png", DestroyedEffect::kGreen),
                 {64.0f, 10.0f, u"Image/SmallCharactor/DunwickMinion_L.png"});

}  // namespace HeroineLooks

using PlayerTavel = CharactorView<HeroineLooks::kTavel>;
using PlayerQuenby = CharactorView<HeroineLooks::kQuenby>;
using PlayerDorvelle = CharactorView<HeroineLooks::kDorvelle>;
using PlayerPemmel = CharactorView<HeroineLooks::kPemmel>;
using PlayerVostrine = CharactorView<HeroineLooks::kVostrine>;
using PlayerFrimble = CharactorView<HeroineLooks::kFrimble>;
using PlayerKestrin = CharactorView<HeroineLooks::kKestrin>;
using PlayerKestrinCopy = CharactorView<HeroineLooks::kKestrinCopy>;
using PlayerBraskor = CharactorView<HeroineLooks::kBraskor>;
using PlayerFenlo = CharactorView<HeroineLooks::kFenlo>;
using PlayerOriwen = CharactorView<HeroineLooks::kOriwen>;
using PlayerDunwick = CharactorView<HeroineLooks::kDunwick>;
using PlayerTressily = CharactorView<HeroineLooks::kTressily>;
using PlayerGlimbry = CharactorView<HeroineLooks::kGlimbry>;
using PlayerHushwen = CharactorView<HeroineLooks::kHushwen>;
using PlayerVesperin = CharactorView<HeroineLooks::kVesperin>;
using PlayerTurnell = CharactorView<HeroineLooks::kTurnell>;
using PlayerHalvessa = CharactorView<HeroineLooks::kHalvessa>;
using PlayerZelphine = CharactorView<HeroineLooks::kZelphine>;
using PlayerAshve = CharactorView<HeroineLooks::kAshve>;
using PlayerTamsel = CharactorView<HeroineLooks::kTamsel>;
using PlayerSelvane = CharactorView<HeroineLooks::kSelvane>;
using PlayerVelloran = CharactorView<HeroineLooks::kVelloran>;
using PlayerQuillet = CharactorView<HeroineLooks::kQuillet>;
using SelvanesAmbrin = CharactorView<HeroineLooks::kSelvanesAmbrin>;
using EnemyDunwicksMinion = CharactorView<HeroineLooks::kDunwicksMinion>;

// The heroine views by heroine kind.
using PlayerViewTable = ViewTable<Charactor, KwM::Game::Player&>;

// Rows made from different view types all have the one type Row, which is what lets them share a
// single list. The kind is a uint8_t, so it must lie within 0 to 255.
template <class View>
constexpr PlayerViewTable::Row PlayerViewRow(uint8_t kind)
{
    return PlayerViewTable::Of<View>(kind);
}

// Kinds are written by hand and do not follow the order of the looks above: the clone's look
// stands right after Kestrin's, yet its kind is 15. An initializer_list does not own its elements;
// declared at namespace scope, its backing array lasts for the whole program.
inline constexpr std::initializer_list<PlayerViewTable::Row> kHeroineViewRows = {
    PlayerViewRow<PlayerTavel>(0),        PlayerViewRow<PlayerQuenby>(1),    PlayerViewRow<PlayerDorvelle>(2),
    PlayerViewRow<PlayerPemmel>(3),       PlayerViewRow<PlayerVostrine>(4),  PlayerViewRow<PlayerFrimble>(5),
    PlayerViewRow<PlayerKestrin>(6),      PlayerViewRow<PlayerBraskor>(7),   PlayerViewRow<PlayerFenlo>(8),
    PlayerViewRow<PlayerOriwen>(9),       PlayerViewRow<PlayerDunwick>(10),  PlayerViewRow<PlayerTressily>(11),
    PlayerViewRow<PlayerGlimbry>(12),     PlayerViewRow<PlayerHushwen>(13),  PlayerViewRow<PlayerVesperin>(14),
    PlayerViewRow<PlayerKestrinCopy>(15), PlayerViewRow<PlayerTurnell>(16),  PlayerViewRow<PlayerHalvessa>(17),
    PlayerViewRow<PlayerZelphine>(18),    PlayerViewRow<PlayerAshve>(19),    PlayerViewRow<PlayerTamsel>(20),
    PlayerViewRow<PlayerSelvane>(21),
};

// Stops the build when a kind is added to the model without a row here, or the reverse. The rows
// now run from 0 to 21. The check receives only the rows and the kinds, so pairing the right view
// with each number is still up to whoever edits the list.
static_assert(RowsCoverKinds(kHeroineViewRows, KwM::Game::kHeroineKinds),
              "every heroine kind has its view, and only they");

}  // namespace Kw::Game
