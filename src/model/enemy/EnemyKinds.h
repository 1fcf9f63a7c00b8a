#pragma once

namespace KwM::Game {
class Generator;
}

// The enemy kinds (namespace KwM::Enemy). Each kind is a pair of classes made by its kind id: a
// client mirror deriving from ClientEnemy ("Enemy<Name>", with its client shots) and an
// authoritative server class deriving from ServerEnemy ("SEnemy<Name>", with its flags, mode
// effects and skill bullets), both reading their values under the prefix "Enemy<Name>". A new kind:
//   1. its row in model/common/KindTable.h (kEnemyKinds), which gives both factories its rows and
//      lets a stage's events spawn it when the server makes it by its id; its view's row in
//      view/EnemyViews.h, which the build checks against the rows;
//   2. its classes in this folder (a family of kinds may share a file), each class with its kKind;
//   3. one Register<...> line in EnemyKinds.cpp (the factories of both worlds then make it, and the
//      stand-in kinds stop serving its id); a kind whose summoner makes its server object
//      directly has no server row, and only its client half is registered;
//   4. the views of its shots, client and server, in kEnemyBulletRows of view/EnemyBullets.h (or
//      kHeroineBulletRows of view/HeroineBullets.h for a heroine's look), which ShotViewsTest holds
//      every enemy kind to;
//   5. a boss whose arrival opens the cut-in: its kind in kCutinBossKinds of
//      model/common/KindTable.h, its portrait in battle/BossCutin.cpp and its voice in
//      model/client/VoiceNames.cpp (both checked against the list when compiling);
//   6. every key it reads in data/parameter/Enemies.txt (or BossEnemies.txt for the named ones),
//      and when its server row lets a stage send it, a stage in data/stages/ that does;
//   7. its tests through the kind harness (testkits/model/testing/KindHarness.h), in
//      tests/model/enemy/.
namespace KwM::Enemy {

// Gives both sides of the factory a creator for every enemy kind built so far.
void RegisterEnemyKinds(Game::Generator& generator);

}  // namespace KwM::Enemy
