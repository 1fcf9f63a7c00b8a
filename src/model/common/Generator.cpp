#include "model/common/Generator.h"

#include "model/client/CharactorAffecter.h"
#include "model/client/ConstructedTrap.h"
#include "model/client/Item.h"
#include "model/player/HeroineKinds.h"
#include "model/server/SItemPowerUp.h"

namespace KwM::Game {

Generator::Generator()
{
    RegisterClientCreators();
    RegisterServerCreators();
    KwM::Player::RegisterHeroineKinds(*this);
}

// The kinds' classes register here as they are built, one line each:
//     serverTraps.SetCreator(1, &Construct<Trap::SSlowingFloor, STrap>);
void Generator::RegisterClientCreators()
{
    clientTraps.SetCreator(2, &Construct<KwM::Trap::AttackingFloor, Trap>);
    clientTraps.SetCreator(7, &Construct<KwM::Trap::DecoySummoner, Trap>);
    clientTraps.SetCreator(8, &Construct<KwM::Trap::BombSummoner, Trap>);
    clientTraps.SetCreator(9, &Construct<KwM::Trap::StunMineSummoner, Trap>);
    clientTraps.SetCreator(10, &Construct<KwM::Trap::MineBombSummoner, Trap>);
    clientTraps.SetCreator(12, &Construct<KwM::Trap::DoTTower, Trap>);
    clientTraps.SetCreator(13, &Construct<KwM::Trap::RestartFloor, Trap>);
    clientTraps.SetCreator(14, &Construct<KwM::Trap::StunFloor, Trap>);
    clientTraps.SetCreator(15, &Construct<KwM::Trap::DebuffFloor, Trap>);
    clientTraps.SetCreator(19, &Construct<KwM::Trap::WarpFloor, Trap>);
    clientTraps.SetCreator(20, &Construct<KwM::Trap::NatureStone, Trap>);
    clientItems.SetCreator(0, &Construct<ItemPowerUp, Item>);
    clientAffecters.SetCreator(1, &Construct<CharactorIceAffecter, CharactorAffecter>);
    clientAffecters.SetCreator(2, &Construct<CharactorStunAffecter, CharactorAffecter>);
}

void Generator::RegisterServerCreators()
{
    serverItems.SetCreator(SItemPowerUp::kKind, &Construct<SItemPowerUp, SItem>);
}

}  // namespace KwM::Game
