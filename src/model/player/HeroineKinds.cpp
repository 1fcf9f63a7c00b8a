#include "model/player/HeroineKinds.h"

#include "model/common/Generator.h"
#include "model/player/PlayerTavel.h"
#include "model/player/SPlayerTavel.h"

namespace KwM::Player {
namespace {

template <class Client, class Server>
void Register(Game::Generator& generator)
{
    static_assert(Client::kKind == Server::kKind, "both halves of a kind share its id");
    generator.clientHeroines.SetCreator(Client::kKind, &Game::Construct<Client, Game::Player>);
    generator.serverHeroines.SetCreator(Server::kKind, &Game::Construct<Server, Game::SPlayer>);
}

}  // namespace

void RegisterHeroineKinds(Game::Generator& generator)
{
    Register<PlayerTavel, SPlayerTavel>(generator);
}

}  // namespace KwM::Player
