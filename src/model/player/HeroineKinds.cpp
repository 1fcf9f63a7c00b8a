/*
 * Fills the generator's creator tables, so that a heroine, or a client object that goes with her,
 * can be made from its id alone. Four small templates each hold the pattern for one sort of class:
 * a heroine goes into both the client and the server table, while bullet mirrors, effects and
 * summoned units go into client tables only. RegisterHeroineKinds then calls them class by class.
 * The ids come from the classes themselves, and static_asserts stop the build where two halves
 * that must share an id differ.
 */
#include "model/player/HeroineKinds.h"

#include "model/enemy/ClientEnemyAmbrin.h"
#include "model/factory/Generator.h"
#include "model/player/ClientPlayerDunwick.h"
#include "model/player/ClientPlayerKestrin.h"
#include "model/player/ClientPlayerOriwen.h"
#include "model/player/ClientSelvane.h"
#include "model/player/DunwicksMinion.h"
#include "model/player/PlayerAshve.h"
#include "model/player/PlayerBraskor.h"
#include "model/player/PlayerDorvelle.h"
#include "model/player/PlayerFenlo.h"
#include "model/player/PlayerFrimble.h"
#include "model/player/PlayerHalvessa.h"
#include "model/player/PlayerPemmel.h"
#include "model/player/PlayerQuenby.h"
#include "model/player/PlayerTamsel.h"
#include "model/player/PlayerTavel.h"
#include "model/player/PlayerTressily.h"
#include "model/player/PlayerTurnell.h"
#include "model/player/PlayerVostrine.h"
#include "model/player/PlayerZelphine.h"
#include "model/player/SPlayerAshve.h"
#include "model/player/SPlayerBraskor.h"
#include "model/player/SPlayerDorvelle.h"
#include "model/player/SPlayerFenlo.h"
#include "model/player/SPlayerFrimble.h"
#include "model/player/SPlayerHalvessa.h"
#include "model/player/SPlayerPemmel.h"
#include "model/player/SPlayerQuenby.h"
#include "model/player/SPlayerTamsel.h"
#include "model/player/SPlayerTavel.h"
#include "model/player/SPlayerTressily.h"
#include "model/player/SPlayerTurnell.h"
#include "model/player/SPlayerVostrine.h"
#include "model/player/SPlayerZelphine.h"
#include "model/player/ServerPlayerDunwick.h"
#include "model/player/ServerPlayerKestrin.h"
#include "model/player/ServerPlayerOriwen.h"
#include "model/player/ServerSelvane.h"

namespace KwM::Player {
namespace {

template <class Client, class Server>
void Register(Game::Generator& generator)
{
    // With different ids, the number that makes a heroine in one world would find another class,
    // or no creator, in the other. PlayerAshve declares 19, for example, so SPlayerAshve must
    // declare 19 too.
    static_assert(Client::kKind == Server::kKind, "both halves of a kind share its id");
    generator.clientHeroines.SetCreator(Client::kKind, &Game::Construct<Client, Game::Player>);
    generator.serverHeroines.SetCreator(Server::kKind, &Game::Construct<Server, Game::SPlayer>);
}

// The client class that mirrors one of a kind's server bullets, for the bullet kinds that have one.
template <class Mirror>
void RegisterBulletMirror(Game::Generator& generator)
{
    // This template sees only the client class, so nothing here compares its kind with the server
    // bullet's; a change to one has to be made to the other.
    generator.clientBullets.SetCreator(Mirror::kKind, &Game::Construct<Mirror, Game::ClientBullet>);
}

// The client effect that the clients make for a kind's server effect of the same object type.
template <class Affecter>
void RegisterClientAffecter(Game::Generator& generator)
{
    // The key is the object type, not a kKind. The caller asserts first that the server effect has
    // the same type.
    generator.clientAffecters.SetCreator(Affecter::kObjectType, &Game::Construct<Affecter, Game::CharactorAffecter>);
}

// The client class of an enemy kind that a heroine calls to her side; the server makes the unit
// only through her skill, so its table has no row for it.
template <class Mirror>
void RegisterSummonMirror(Game::Generator& generator)
{
    generator.clientEnemies.SetCreator(Mirror::kKind, &Game::Construct<Mirror, Game::Enemy>);
}

}  // namespace

// An id has to be unique only within its own table: 17 is Halvessa's heroine kind and also the
// bullet kind of Pemmel's normal shot.
void RegisterHeroineKinds(Game::Generator& generator)
{
    Register<PlayerTavel, SPlayerTavel>(generator);
    Register<PlayerQuenby, SPlayerQuenby>(generator);
    // Only the two beams get rows. Quenby's normal shot, kind 9, needs a set and a level to be
    // constructed, and her CreateBullet makes it directly.
    RegisterBulletMirror<PlayerQuenbyBulletSub1>(generator);
    RegisterBulletMirror<PlayerQuenbyBulletSpell>(generator);
    Register<ClientPlayerOriwen, ServerPlayerOriwen>(generator);
    Register<PlayerHalvessa, SPlayerHalvessa>(generator);
    Register<PlayerBraskor, SPlayerBraskor>(generator);
    Register<PlayerTurnell, SPlayerTurnell>(generator);
    Register<PlayerVostrine, SPlayerVostrine>(generator);
    Register<PlayerFenlo, SPlayerFenlo>(generator);
    Register<PlayerFrimble, SPlayerFrimble>(generator);
    RegisterBulletMirror<PlayerFrimbleBulletSub1>(generator);
    RegisterBulletMirror<PlayerFrimbleBulletSub2>(generator);
    RegisterBulletMirror<PlayerFrimbleBulletSpell>(generator);
    RegisterBulletMirror<PlayerFrimbleChainningIce>(generator);
    Register<PlayerDorvelle, SPlayerDorvelle>(generator);
    Register<PlayerPemmel, SPlayerPemmel>(generator);
    // PlayerPemmel::CreateBullet finds her dolls by casting bullets to this very class, so another
    // class under kind 18 would leave the dolls without shots.
    RegisterBulletMirror<PlayerPemmelBulletSub1>(generator);
    Register<PlayerZelphine, SPlayerZelphine>(generator);
    RegisterBulletMirror<PlayerZelphineBulletSub1>(generator);
    RegisterBulletMirror<PlayerZelphineBulletSub2>(generator);
    RegisterBulletMirror<PlayerZelphineBulletSpell>(generator);
    Register<PlayerAshve, SPlayerAshve>(generator);
    RegisterBulletMirror<PlayerAshveBulletSub1>(generator);
    RegisterBulletMirror<PlayerAshveBulletSub2>(generator);
    // Clients make their effect from the server effect's type. If the two differed, Ashve's attack
    // and speed bonuses would be missing on the clients.
    static_assert(PlayerAshveSub2Affecter::kObjectType == SPlayerAshveSub2Affecter::kObjectType);
    RegisterClientAffecter<PlayerAshveSub2Affecter>(generator);
    Register<ClientPlayerDunwick, ServerPlayerDunwick>(generator);
    // The minion's client and server classes each declare enemy kind 30 on their own, and no
    // assert ties them, so change both together.
    RegisterSummonMirror<ClientDunwicksMinion>(generator);
    static_assert(ClientDunwickAffecter::kObjectType == ServerDunwickAffecter::kObjectType);
    RegisterClientAffecter<ClientDunwickAffecter>(generator);
    Register<ClientSelvane, ServerSelvane>(generator);
    RegisterSummonMirror<Enemy::ClientEnemyAmbrin>(generator);
    static_assert(ClientSelvaneSub1Affecter::kObjectType == ServerSelvaneSub1Affecter::kObjectType);
    RegisterClientAffecter<ClientSelvaneSub1Affecter>(generator);
    static_assert(ClientSelvaneSpellAffecter::kObjectType == ServerSelvaneSpellAffecter::kObjectType);
    RegisterClientAffecter<ClientSelvaneSpellAffecter>(generator);
    Register<PlayerTamsel, SPlayerTamsel>(generator);
    Register<PlayerTressily, SPlayerTressily>(generator);
    // These three classes come in with Tressily's two headers. Register names SPlayer as the
    // server base, so they fit although they do not derive from ServerHeroine.
    Register<PlayerGlimbry, SPlayerGlimbry>(generator);
    Register<PlayerHushwen, SPlayerHushwen>(generator);
    Register<PlayerVesperin, SPlayerVesperin>(generator);
    Register<ClientPlayerKestrin, ServerPlayerKestrin>(generator);
    // The copy is a kind of its own, so it needs its own pair of rows beside Kestrin's.
    Register<ClientPlayerKestrinCopy, ServerPlayerKestrinCopy>(generator);
    RegisterBulletMirror<ClientKestrinSub1ForInstance>(generator);
    RegisterBulletMirror<ClientKestrinSub1ForCopy>(generator);
}

}  // namespace KwM::Player
