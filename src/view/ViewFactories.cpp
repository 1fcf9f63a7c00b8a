/*
 * Turns the kind codes of models into views through tables fixed at compile time. Each Create
 * function reads the kind from its model and passes both to the matching table, whose row makes
 * the view; status looks are made from a code alone. AddPicturesOfKind asks the same tables for
 * picture paths, so a kind's view and its pictures come from one row.
 */
#include "view/ViewFactories.h"

#include "model/client/ClientBaseBullet.h"
#include "model/client/Enemy.h"
#include "model/client/Item.h"
#include "model/client/Player.h"
#include "model/client/Trap.h"
#include "view/Charactor.h"
#include "view/EnemyBullets.h"
#include "view/EnemyViews.h"
#include "view/HeroineBullets.h"
#include "view/HeroineStatusLooks.h"
#include "view/HeroineViews.h"
#include "view/Item.h"
#include "view/StatusLook.h"
#include "view/TrapKinds.h"
#include "view/ViewTable.h"

namespace Kw::Game {

namespace {

using ItemViews = ViewTable<Item, KwM::Game::Item&>;
using AffecterViews = ViewTable<Effect>;

constexpr PlayerViewTable kHeroineViews{kHeroineViewRows};

constexpr EnemyViewTable kEnemyViews{kEnemyViewRows};

// Shots of heroines, enemies and traps share one range of kind codes, so a new row's code must be
// free in all three lists; the traps use 93, 99 and 100.
constexpr BulletViewTable kBulletViews(kHeroineBulletRows, kEnemyBulletRows, kTrapShotRows);

constexpr TrapViewTable kTrapViews{kTrapViewRows};

constexpr ItemViews kItemViews{
    ItemViews::Of<ItemPowerUp>(KwM::Game::ItemPowerUp::kKind),
};

// These views are made without a model, so the caller has to place them. Codes 14 and 15 have no
// row.
constexpr AffecterViews kAffecterViews{
    AffecterViews::Of<UnitIceAffecter>(1),
    AffecterViews::Of<PlayerTresillyRedAuraAffecter>(2),
    AffecterViews::Of<PlayerTresillyBlueAuraAffecter>(3),
    AffecterViews::Of<PlayerTresillyYellowAuraAffecter>(4),
    AffecterViews::Of<UnitStunAffecter>(5),
    AffecterViews::Of<UnitMiddleBossAffecter>(6),
    AffecterViews::Of<UnitPoisonAffecter>(7),
    AffecterViews::Of<UnitFireAffecter>(8),
    AffecterViews::Of<UnitBetrayAffecter>(9),
    AffecterViews::Of<UnitSlowAffecter>(10),
    AffecterViews::Of<TrapStunAffecter>(11),
    AffecterViews::Of<PlayerSelvaneBulletSpellAffecter>(12),
    AffecterViews::Of<PlayerAshveBulletSub2Affecter>(13),
    AffecterViews::Of<EnemyLightArmorChargeAffecter>(16),
    AffecterViews::Of<EnemyHeavyArmorBarrierAffecter>(17),
};

}  // namespace

std::shared_ptr<Charactor> CreatePlayerView(KwM::Game::Player& model)
{
    return kHeroineViews.Create(model.GetPlayerKind(), model);
}

std::shared_ptr<Bullet> CreateBulletView(KwM::Game::ClientBaseBullet& model)
{
    return kBulletViews.Create(model.GetBulletKind(), model);
}

std::shared_ptr<Charactor> CreateEnemyView(KwM::Game::Enemy& model)
{
    return kEnemyViews.Create(model.GetEnemyKind(), model);
}

// Kind 5 gives a Barricade and kind 21 the same class with another picture, while the rows for 7
// to 10 name no view.
std::shared_ptr<Trap> CreateTrapView(KwM::Game::Trap& model)
{
    return kTrapViews.Create(model.GetTrapKind(), model);
}

std::shared_ptr<Item> CreateItemView(KwM::Game::Item& model)
{
    return kItemViews.Create(model.GetItemKind(), model);
}

std::shared_ptr<Effect> CreateAffecterView(uint8_t code)
{
    return kAffecterViews.Create(code);
}

// Trap rows append to the list and leave earlier entries in place: kind 21 adds its wall picture,
// kind 19 nothing, as its look has no texture. Other object types, such as items, add nothing.
void AddPicturesOfKind(KwM::Game::ObjectType type, uint8_t kind, PictureList& out)
{
    switch (type) {
        case KwM::Game::kObjectHeroine: kHeroineViews.AddPictures(kind, out); break;
        case KwM::Game::kObjectEnemy: kEnemyViews.AddPictures(kind, out); break;
        case KwM::Game::kObjectTrap: kTrapViews.AddPictures(kind, out); break;
        default: break;
    }
}

}  // namespace Kw::Game
