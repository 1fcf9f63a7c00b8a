#pragma once

namespace KwM::Game {
class Generator;
}

// The trap kinds (namespace KwM::Trap). Each kind is a pair of classes made by its kind id: an
// authoritative server class deriving from STrap ("S<Name>", acting on the enemies through its
// cycle and the timed effects it puts on them) and a client mirror deriving from Trap ("<Name>",
// with its cost and the cycle its view shows), both reading their values under the prefix "<Name>".
// Both halves apply the same reinforcement terms to what they both use (the cost above all, which
// both placement tests compare with the money); the helpers of TrapReinforcement.h keep the
// formulas' precision and keep reinforced cool times acting. A new kind:
//   1. <Name>.h/.cpp and S<Name>.h/.cpp in this folder, each class with its kKind;
//   2. one Register<...> line in TrapKinds.cpp (the factories of both worlds then make it, and
//      the stand-in kinds stop serving its id);
//   3. every key it reads in data/parameter/Traps.txt;
//   4. its tests through the kind harness (testkits/model/testing/KindHarness.h: BuyTrap,
//      SellTrap), in tests/model/trap/.
namespace KwM::Trap {

// Gives both sides of the factory a creator for every trap kind built so far, and the clients the
// timed effects these kinds put on characters.
void RegisterTrapKinds(Game::Generator& generator);

}  // namespace KwM::Trap
