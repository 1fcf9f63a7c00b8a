/*
 * Fills the creator tables once, during construction: the core classes through the two private
 * methods, then the heroine, trap and enemy kinds through functions that receive this object and
 * add their own. The tables already have their rows by then, since the members are built before
 * the constructor body runs.
 */
#include "model/factory/Generator.h"

#include "model/client/CharactorAffecter.h"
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
// TrapKinds.cpp, EnemyKinds.cpp).
void Generator::RegisterClientCreators()
{
    clientItems.SetCreator(0, &Construct<ItemPowerUp, Item>);
    clientAffecters.SetCreator(1, &Construct<CharactorIceAffecter, CharactorAffecter>);
    clientAffecters.SetCreator(2, &Construct<CharactorStunAffecter, CharactorAffecter>);
}

void Generator::RegisterServerCreators()
{
    // SetCreator takes effect only if the item table has a row for this kind marked serverCreator;
    // otherwise it returns false and changes nothing.
    serverItems.SetCreator(SItemPowerUp::kKind, &Construct<SItemPowerUp, SItem>);
}

}  // namespace KwM::Game
