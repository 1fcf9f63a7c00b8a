#include "model/enemy/EnemyKinds.h"

#include "model/common/Generator.h"
#include "model/enemy/EnemyFairies.h"
#include "model/enemy/SEnemyFairies.h"

namespace KwM::Enemy {
namespace {

// The server table has no row for a kind that its summoner makes, so only the client half lands.
template <class Client, class Server>
void Register(Game::Generator& generator)
{
    static_assert(Client::kKind == Server::kKind, "both halves of a kind share its id");
    generator.clientEnemies.SetCreator(Client::kKind, &Game::Construct<Client, Game::Enemy>);
    generator.serverEnemies.SetCreator(Server::kKind, &Game::Construct<Server, Game::SEnemy>);
}

}  // namespace

void RegisterEnemyKinds(Game::Generator& generator)
{
    Register<EnemyFairy, SEnemyFairy>(generator);
    Register<EnemyRapidFairy, SEnemyRapidFairy>(generator);
    Register<EnemyArcherFairy, SEnemyArcherFairy>(generator);
    Register<EnemyFlyingFairy, SEnemyFlyingFairy>(generator);
}

}  // namespace KwM::Enemy
