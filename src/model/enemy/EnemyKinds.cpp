/*
 * Fills the generator's creator tables, so that an enemy, a bullet mirror or a client effect can
 * be made from its number alone. RegisterEnemyKinds is the way in; it calls small templates that
 * read each number from the class itself, so the list holds types and no ids. A paired kind gets a
 * client and a server creator under one id, while a kind made by its summoner gets the client one
 * only. Enemies, bullets and effects go to separate tables. The lines only hand over function
 * addresses, so this must run before anything is made by number.
 */
#include "model/enemy/EnemyKinds.h"

#include "model/enemy/EnemyArmors.h"
#include "model/enemy/EnemyAssaultArcher.h"
#include "model/enemy/EnemyBosses.h"
#include "model/enemy/EnemyBrontaric.h"
#include "model/enemy/EnemyCannon.h"
#include "model/enemy/EnemyCavalry.h"
#include "model/enemy/EnemyCorvaleDoll.h"
#include "model/enemy/EnemyDorvelle.h"
#include "model/enemy/EnemyFairies.h"
#include "model/enemy/EnemyFenlo.h"
#include "model/enemy/EnemyFlyingAttacker.h"
#include "model/enemy/EnemyHalvessa.h"
#include "model/enemy/EnemyKestrin.h"
#include "model/enemy/EnemyMagicCircle.h"
#include "model/enemy/EnemyOriwen.h"
#include "model/enemy/EnemyPemmel.h"
#include "model/enemy/EnemyQuantity.h"
#include "model/enemy/EnemySelvane.h"
#include "model/enemy/EnemyStunners.h"
#include "model/enemy/EnemySuicideBomber.h"
#include "model/enemy/EnemySummoner.h"
#include "model/enemy/EnemyTavel.h"
#include "model/enemy/EnemyTrapUnits.h"
#include "model/enemy/EnemyVostrine.h"
#include "model/enemy/EnemyZelphine.h"
#include "model/enemy/EnemyZombieFairy.h"
#include "model/enemy/SEnemyArmors.h"
#include "model/enemy/SEnemyAssaultArcher.h"
#include "model/enemy/SEnemyBosses.h"
#include "model/enemy/SEnemyBrontaric.h"
#include "model/enemy/SEnemyCannon.h"
#include "model/enemy/SEnemyCavalry.h"
#include "model/enemy/SEnemyCorvaleDoll.h"
#include "model/enemy/SEnemyDorvelle.h"
#include "model/enemy/SEnemyFairies.h"
#include "model/enemy/SEnemyFenlo.h"
#include "model/enemy/SEnemyFlyingAttacker.h"
#include "model/enemy/SEnemyHalvessa.h"
#include "model/enemy/SEnemyKestrin.h"
#include "model/enemy/SEnemyMagicCircle.h"
#include "model/enemy/SEnemyOriwen.h"
#include "model/enemy/SEnemyPemmel.h"
#include "model/enemy/SEnemyQuantity.h"
#include "model/enemy/SEnemySelvane.h"
#include "model/enemy/SEnemyStunners.h"
#include "model/enemy/SEnemySuicideBomber.h"
#include "model/enemy/SEnemySummoner.h"
#include "model/enemy/SEnemyTavel.h"
#include "model/enemy/SEnemyVostrine.h"
#include "model/enemy/SEnemyZelphine.h"
#include "model/factory/Generator.h"

namespace KwM::Enemy {
namespace {

// The server table has no row for a kind that its summoner makes, so only the client half lands.
template <class Client>
void RegisterClient(Game::Generator& generator)
{
    // The creator is instantiated for one concrete class, which lets code that knows only the
    // number end up with the right type.
    generator.clientEnemies.SetCreator(Client::kKind, &Game::Construct<Client, Game::Enemy>);
}

// The client half goes through RegisterClient, so a paired kind and a client-only kind are entered
// on the clients in the same way.
template <class Client, class Server>
void Register(Game::Generator& generator)
{
    // A wrong pair stops the build instead of letting the clients mirror one kind while the server
    // runs another: EnemyQuantity with SEnemyHeavyArmor would compare 9 with 7.
    static_assert(Client::kKind == Server::kKind, "both halves of a kind share its id");
    RegisterClient<Client>(generator);
    generator.serverEnemies.SetCreator(Server::kKind, &Game::Construct<Server, Game::SEnemy>);
}

// The client mirror of a server bullet that the client simulates rather than only shows.
template <class Mirror>
void RegisterBulletMirror(Game::Generator& generator)
{
    // The key here is a bullet kind, not an enemy kind. The two number ranges overlap (there is an
    // enemy kind 5 and a bullet kind 5), which is harmless because each has its own table.
    generator.clientBullets.SetCreator(Mirror::kKind, &Game::Construct<Mirror, Game::ClientBullet>);
}

// The client effect that the clients make for a kind's server effect of the same object type.
template <class Client, class Server>
void RegisterAffecter(Game::Generator& generator)
{
    // Server serves this check alone; no creator is entered for it, since the server code makes
    // its effects directly with MakeReference.
    static_assert(Client::kObjectType == Server::kObjectType, "both halves of an effect share its type");
    generator.clientAffecters.SetCreator(Client::kObjectType, &Game::Construct<Client, Game::CharactorAffecter>);
}

}  // namespace

void RegisterEnemyKinds(Game::Generator& generator)
{
    Register<EnemyFairy, SEnemyFairy>(generator);
    Register<EnemyRapidFairy, SEnemyRapidFairy>(generator);
    Register<EnemyArcherFairy, SEnemyArcherFairy>(generator);
    Register<EnemyFlyingFairy, SEnemyFlyingFairy>(generator);
    // The server armours carry 6, 7 and 8, so the check in Register holds the three client armours
    // to the same ids.
    Register<EnemyLightArmor, SEnemyLightArmor>(generator);
    Register<EnemyHeavyArmor, SEnemyHeavyArmor>(generator);
    Register<EnemyMetalArmor, SEnemyMetalArmor>(generator);
    Register<EnemyTrapStunner, SEnemyTrapStunner>(generator);
    Register<EnemyPlayerStunner, SEnemyPlayerStunner>(generator);
    // Kinds 17 to 20 and 46 get no server creator here. Moving one to Register needs a server
    // class with the same kKind.
    RegisterClient<EnemyDecoy>(generator);
    RegisterClient<EnemyBomb>(generator);
    RegisterClient<EnemyMineBomb>(generator);
    RegisterClient<EnemyStunMine>(generator);
    RegisterClient<EnemyZombieFairy>(generator);
    Register<EnemyCorvaleDoll, SEnemyCorvaleDoll>(generator);
    Register<EnemySuicideBomber, SEnemySuicideBomber>(generator);
    // This blast begins on the server, so the clients must be able to make it from its kind, 105.
    // Shots that a client fires itself, such as EnemyOriwenBullet, need no line, because Shoot is
    // given their class.
    RegisterBulletMirror<EnemySuicideBomberBullet>(generator);
    Register<EnemyAssaultArcher, SEnemyAssaultArcher>(generator);
    Register<EnemyQuantity, SEnemyQuantity>(generator);
    Register<EnemyQuantityGroup, SEnemyQuantityGroup>(generator);
    Register<EnemyCavalry, SEnemyCavalry>(generator);
    Register<EnemyCannon, SEnemyCannon>(generator);
    Register<EnemySummoner, SEnemySummoner>(generator);
    Register<EnemyFlyingAttacker, SEnemyFlyingAttacker>(generator);
    Register<EnemyGlimbry, SEnemyGlimbry>(generator);
    Register<EnemyHushwen, SEnemyHushwen>(generator);
    Register<EnemyVesperin, SEnemyVesperin>(generator);
    Register<EnemyBraskor, SEnemyBraskor>(generator);
    Register<EnemyTamsel, SEnemyTamsel>(generator);
    Register<EnemyAshvel, SEnemyAshvel>(generator);
    Register<EnemyTurnell, SEnemyTurnell>(generator);
    Register<EnemyDunwick, SEnemyDunwick>(generator);
    Register<EnemyQuillet, SEnemyQuillet>(generator);
    Register<EnemyVelloran, SEnemyVelloran>(generator);
    Register<EnemyQuenby, SEnemyQuenby>(generator);
    Register<EnemyFenlo, SEnemyFenlo>(generator);
    // EnemyPemmel is an alias of EnemySingleShotBoss<PemmelNames>, and its id 35 is written in
    // that names struct; EnemyZelphine gets 43 in the same way.
    Register<EnemyPemmel, SEnemyPemmel>(generator);
    Register<EnemyTavel, SEnemyTavel>(generator);
    Register<EnemyZelphine, SEnemyZelphine>(generator);
    Register<EnemyBrontaric, SEnemyBrontaric>(generator);
    Register<EnemyMagicCircle, SEnemyMagicCircle>(generator);
    RegisterAffecter<EnemyTurnellAffecter, SEnemyTurnellAffecter>(generator);
    RegisterAffecter<EnemyDunwickAffecter, SEnemyDunwickAffecter>(generator);
    Register<EnemyOriwen, SEnemyOriwen>(generator);
    Register<EnemyDorvelle, SEnemyDorvelle>(generator);
    Register<EnemySelvane, SEnemySelvane>(generator);
    Register<EnemyVostrine, SEnemyVostrine>(generator);
    Register<EnemyKestrin, SEnemyKestrin>(generator);
    Register<EnemyHalvessa, SEnemyHalvessa>(generator);
}

}  // namespace KwM::Enemy
