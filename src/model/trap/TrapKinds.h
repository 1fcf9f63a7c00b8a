#pragma once

namespace KwM::Game {
class Generator;
}

// The trap kinds (namespace KwM::Trap). Each kind is a pair of classes made by its kind id: an
// authoritative server class deriving from STrap ("S<Name>", acting on the enemies through its
// cycle and the timed effects it puts on them) and a client mirror deriving from Trap ("<Name>",
// with its cost and the cycle its view shows), both reading their values under the prefix "<Name>".
// The terms both halves read (the cost above all, which both placement tests compare with the
// money) grow with the player's levels by the rules' table (model/rules/ReinforcementRule.h), which
// both bases' ApplyReinforcement apply; a kind's override adds the terms only its half reads. A new
// kind lives in these places,
// all of them (docs/DEVELOPING.md says the same for heroines and enemies):
//   1. <Name>.h/.cpp and S<Name>.h/.cpp in this folder, each class with its kKind;
//   2. one Register<...> line in TrapKinds.cpp (the factories of both worlds then make it, and
//      the stand-in kinds stop serving its id);
//   3. its row in model/factory/KindTable.cpp: kind id, both class names, its parameter prefix
//      (the generator's tables and their test take their rows from it);
//   4. when its levels change a term both halves read (its price, its cool time, a wall's HP,
//      a floor's lingering): its row in model/rules/ReinforcementRule.cpp (kTrapGrowth);
//   5. its word by kind in data/TextTable.h (kTrapWords, whose length the trap text tables
//      follow), which names its text keys and its button pictures;
//   6. when it is drawn: its look (TrapLooks::k<Name>) and its row in kTrapViewRows, both in
//      view/TrapKinds.h (the view factories read the rows);
//   7. every key it reads in data/parameter/Traps.txt, its name and description in
//      data/text/Descriptions.txt, and its pictures (field, menu buttons, description, stage
//      select icon) in data/engine/pictures.txt;
//   8. its tests through the kind harness (testkits/model/testing/KindHarness.h: BuyTrap,
//      SellTrap), in tests/model/trap/; KindRecipeTest there follows these steps for a stand-in.
namespace KwM::Trap {

// Gives both sides of the factory a creator for every trap kind built so far, and the clients the
// timed effects these kinds put on characters.
void RegisterTrapKinds(Game::Generator& generator);

}  // namespace KwM::Trap
