#include "model/common/Generator.h"

#include "model/client/CharactorAffecter.h"
#include "model/client/ConstructedTrap.h"
#include "model/client/Item.h"
#include "model/enemy/EnemyKinds.h"
#include "model/player/HeroineKinds.h"
#include "model/trap/TrapKinds.h"
#include "model/server/SItemPowerUp.h"

namespace KwM::Game {

Generator::Generator()
{
    RegisterClientCreators();
    RegisterServerCreators();
    KwM::Player::RegisterHeroineKinds(*this);
    KwM::Trap::RegisterTrapKinds(*this);
    KwM::Enemy::RegisterEnemyKinds(*this);
}

// The classes of the core; the kinds' own register through their family's file (HeroineKinds.cpp,
// TrapKinds.cpp), which replaces a fixed construction below when its kind gets a class.
void Generator::RegisterClientCreators()
{
    clientTraps.SetCreator(12, &Construct<KwM::Trap::DoTTower, Trap>);
    clientTraps.SetCreator(13, &Construct<KwM::Trap::RestartFloor, Trap>);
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
