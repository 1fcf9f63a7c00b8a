#pragma once

namespace KwM::Game {
class Generator;
}

// The trap kinds (namespace KwM::Trap). Each kind is a pair of classes made by its kind id: an
// authoritative server class deriving from STrap ("S<Name>", acting on the enemies through its
// cycle and the timed effects it puts on them) and a client mirror deriving from Trap ("<Name>",
// with its cost and the cycle its view shows), both reading their values under its prefix. The
// terms both halves read (the cost above all, which both placement tests compare with the money)
// grow with the player's levels by its row's growth, which both bases' ApplyReinforcement apply; a
// kind's override adds the terms only its half reads. A new kind is:
//   1. its row in model/common/TrapKindTable.h: its id, its prefix, its classes' names, its
//      growth, whether stages may name it, whether players buy it, the shots its client mirror
//      fires. The stage reader, the rules and both worlds' factories read the row; the build then
//      stops until the next two steps are done, and until a kind players buy has its word;
//   2. <Name>.h/.cpp and S<Name>.h/.cpp in this folder, each class with its kKind, and their line
//      in TrapClasses in TrapKinds.cpp (with its shots' classes);
//   3. its look and its row in kTrapViewRows in view/TrapKinds.h (a row of no view when it is not
//      drawn), and a view in kTrapShotRows there for each of its shots;
//   4. its keys in data/parameter/Traps.txt; when players buy it, a stage that unlocks it
//      (traps1 or traps2 in data/stages/), and its word in data/TextTable.h (kTrapWords, by kind),
//      which names its texts in data/text/Descriptions.txt and its pictures (field, menu buttons,
//      description, stage select icon) in data/engine/pictures.txt;
//   5. its tests through the kind harness (testkits/model/testing/KindHarness.h: BuyTrap,
//      SellTrap), in tests/model/trap/; KindRecipeTest there follows these steps for a kind of a
//      new id.
namespace KwM::Trap {

// Gives both sides of the factory a creator for every trap kind, and the clients the
// timed effects these kinds put on characters.
void RegisterTrapKinds(Game::Generator& generator);

}  // namespace KwM::Trap
