/*
 * Keeps one view per world object and ties its life on the field layer to the object's life in the
 * world. Add chooses a factory by object type, records the result and hands it to the layer;
 * Remove undoes both. Heroines and enemies also go into a second map, which keeps their more
 * specific type for the lookups and bars that need it. Both maps are keyed by the model's address,
 * so an entry has to go before its object does, or a new object at that address would pass for one
 * already seen.
 */
#include "battle/FieldViews.h"

#include "battle/LayerField.h"
#include "model/client/ClientBaseBullet.h"
#include "model/client/Enemy.h"
#include "model/client/Item.h"
#include "model/client/Player.h"
#include "model/client/Trap.h"
#include "view/Bullet.h"
#include "view/Charactor.h"
#include "view/Item.h"
#include "view/Trap.h"
#include "view/ViewFactories.h"

namespace Kw::Game {

FieldViews::FieldViews(LayerField& field) : field_(&field) {}

void FieldViews::Add(KwM::Game::Object& object)
{
    if (views_.contains(&object)) {
        return;
    }
    std::shared_ptr<eng::Object2D> view;
    std::shared_ptr<Charactor> charactor;
    switch (object.GetObjectType()) {
    case KwM::Game::kObjectHeroine: {
        auto& heroine = static_cast<KwM::Game::Player&>(object);
        charactor = CreatePlayerView(heroine);
        if (charactor) {
            charactor->playerNumber = heroine.playerNumber;
        }
        view = charactor;
        break;
    }
    case KwM::Game::kObjectEnemy:
        charactor = CreateEnemyView(static_cast<KwM::Game::Enemy&>(object));
        view = charactor;
        break;
    case KwM::Game::kObjectTrap: view = CreateTrapView(static_cast<KwM::Game::Trap&>(object)); break;
    case KwM::Game::kObjectBullet: view = CreateBulletView(static_cast<KwM::Game::ClientBaseBullet&>(object)); break;
    case KwM::Game::kObjectItem: view = CreateItemView(static_cast<KwM::Game::Item&>(object)); break;
    default: break;
    }
    // A type without a case, or a factory that gave nothing, leaves no entry, so a later Add of
    // the same object tries again.
    if (!view) {
        return;
    }
    views_.emplace(&object, view);
    if (charactor) {
        charactorViews_.emplace(&object, charactor);
    }
    field_->AddObject(view);
}

void FieldViews::Remove(KwM::Game::Object& object)
{
    const auto found = views_.find(&object);
    if (found == views_.end()) {
        return;
    }
    // The layer comes first because the view is reached through the map entry, which the erase
    // below invalidates.
    field_->RemoveObject(found->second);
    views_.erase(found);
    // Erasing by key does nothing for a trap, bullet or item, which has no entry here.
    charactorViews_.erase(&object);
}

void FieldViews::Clear()
{
    views_.clear();
    charactorViews_.clear();
}

std::shared_ptr<eng::Object2D> FieldViews::Find(const KwM::Game::Object& object) const
{
    const auto found = views_.find(&object);
    return found != views_.end() ? found->second : nullptr;
}

std::shared_ptr<eng::Object2D> FieldViews::FindCharactor(const KwM::Game::Charactor& charactor) const
{
    const auto found = charactorViews_.find(&charactor);
    return found != charactorViews_.end() ? found->second : nullptr;
}

void FieldViews::VisitCharactorBars(const std::function<void(const CharactorBar&)>& visit) const
{
    // The map is ordered by address, so the bars do not come in the order in which the objects
    // were added.
    for (const auto& [model, view] : charactorViews_) {
        visit({view->GetPosition(), view->GetData().hpBarHeight, view->GetHP(), view->GetMaxHP(),
               view->GetData().hpBarShown});
    }
}

}  // namespace Kw::Game
