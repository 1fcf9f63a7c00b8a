#pragma once

namespace KwM::Game {
class Generator;
}

// The heroine kinds (namespace KwM::Player). Each kind is a pair of classes made by its kind id:
// a client mirror deriving from ClientHeroine ("Player<Name>", with its normal shot) and an
// authoritative server class deriving from ServerHeroine ("SPlayer<Name>", with its skill bullets
// and timed effects), both reading their values under the prefix "Player<Name>". A new kind:
//   1. its row in model/common/KindTable.h (kHeroineKinds), which gives both factories its rows
//      and lets a stage unlock it; its view's row in view/HeroineViews.h, which the build checks
//      against the rows;
//   2. Player<Name>.h/.cpp and SPlayer<Name>.h/.cpp in this folder, each class with its kKind;
//   3. one Register<...> line in HeroineKinds.cpp (the factories of both worlds then make it, and
//      the stand-in kinds stop serving its id);
//   4. every key it reads in data/parameter/<Name>.txt;
//   5. its tests through the kind harness (testkits/model/testing/KindHarness.h), in
//      tests/model/player/.
// The kinds whose class names break that pattern, kept as they are:
//   - Oriwen, Dunwick and Kestrin: ClientPlayer<Name> and ServerPlayer<Name>;
//   - Selvane: ClientSelvane and ServerSelvane;
//   - Kestrin's copy: a second kind, ClientPlayerKestrinCopy and ServerPlayerKestrinCopy, with the
//     prefix "PlayerKestrin" of the first;
//   - Glimbry, Hushwen and Vesperin, Tressily's children: declared in PlayerTressily.h and
//     SPlayerTressily.h, their server classes deriving from SPlayer through SPlayerTressilyChild
//     rather than from ServerHeroine.
namespace KwM::Player {

// Gives both sides of the factory a creator for every heroine kind built so far.
void RegisterHeroineKinds(Game::Generator& generator);

}  // namespace KwM::Player
