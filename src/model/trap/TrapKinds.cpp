#include "model/trap/TrapKinds.h"

#include "model/client/CharactorAffecter.h"
#include "model/factory/Generator.h"
#include "model/player/DunwickBarricade.h"
#include "model/trap/AttackingFloor.h"
#include "model/trap/AttackingTower.h"
#include "model/trap/Barricade.h"
#include "model/trap/BlowOffFloor.h"
#include "model/trap/CannonTower.h"
#include "model/trap/DebuffFloor.h"
#include "model/trap/DoTFloor.h"
#include "model/trap/DoTTower.h"
#include "model/trap/FlameTower.h"
#include "model/trap/HeavyFireTower.h"
#include "model/trap/NatureStone.h"
#include "model/trap/RestartFloor.h"
#include "model/trap/SAttackingFloor.h"
#include "model/trap/SAttackingTower.h"
#include "model/trap/SBarricade.h"
#include "model/trap/SBlowOffFloor.h"
#include "model/trap/SCannonTower.h"
#include "model/trap/SDebuffFloor.h"
#include "model/trap/SDoTFloor.h"
#include "model/trap/SDoTTower.h"
#include "model/trap/SFlameTower.h"
#include "model/trap/SHeavyFireTower.h"
#include "model/trap/SNatureStone.h"
#include "model/trap/SRestartFloor.h"
#include "model/trap/SSlowingFloor.h"
#include "model/trap/SStunFloor.h"
#include "model/trap/SSummonerTraps.h"
#include "model/trap/SWarpFloor.h"
#include "model/trap/SlowingFloor.h"
#include "model/trap/StunFloor.h"
#include "model/trap/SummonerTraps.h"
#include "model/trap/WarpFloor.h"

namespace KwM::Trap {
namespace {

template <class Client, class Server>
void Register(Game::Generator& generator)
{
    static_assert(Client::kKind == Server::kKind, "both halves of a kind share its id");
    generator.clientTraps.SetCreator(Client::kKind, &Game::Construct<Client, Game::Trap>);
    generator.serverTraps.SetCreator(Server::kKind, &Game::Construct<Server, Game::STrap>);
}

}  // namespace

void RegisterTrapKinds(Game::Generator& generator)
{
    Register<SlowingFloor, SSlowingFloor>(generator);
    Register<AttackingFloor, SAttackingFloor>(generator);
    Register<DoTFloor, SDoTFloor>(generator);
    Register<StunFloor, SStunFloor>(generator);
    Register<DebuffFloor, SDebuffFloor>(generator);
    Register<Barricade, SBarricade>(generator);
    Register<NatureStone, SNatureStone>(generator);
    Register<BlowOffFloor, SBlowOffFloor>(generator);
    Register<RestartFloor, SRestartFloor>(generator);
    Register<WarpFloor, SWarpFloor>(generator);
    Register<HeavyFireTower, SHeavyFireTower>(generator);
    Register<DoTTower, SDoTTower>(generator);
    Register<FlameTower, SFlameTower>(generator);
    Register<AttackingTower, SAttackingTower>(generator);
    Register<CannonTower, SCannonTower>(generator);
    Register<DecoySummoner, SDecoySummoner>(generator);
    Register<BombSummoner, SBombSummoner>(generator);
    Register<StunMineSummoner, SStunMineSummoner>(generator);
    Register<MineBombSummoner, SMineBombSummoner>(generator);
    Register<Player::ClientDunwickBarricade, Player::ServerDunwickBarricade>(generator);
    static_assert(DebuffFloorAffecter::kObjectType == SDebuffFloorAffecter::kObjectType);
    generator.clientAffecters.SetCreator(DebuffFloorAffecter::kObjectType,
                                         &Game::Construct<DebuffFloorAffecter, Game::CharactorAffecter>);
}

}  // namespace KwM::Trap
