#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>

#include "battle/FieldHost.h"
#include "engine/Object2D.h"

namespace KwM::Game {
class Charactor;
class Object;
}  // namespace KwM::Game

namespace Kw::Game {

class Charactor;
class LayerField;

// The views of the client world's objects on the field layer, kept in step with the world: a view
// for every heroine, enemy, trap, bullet and item it adds, taken off the layer when it goes.
class FieldViews {
public:
    FieldViews() = default;
    // The layer outlives the views.
    explicit FieldViews(LayerField& field);

    // The replay when the battle starts also reports objects seen already: they keep their one view.
    void Add(KwM::Game::Object& object);
    void Remove(KwM::Game::Object& object);
    // Forgets every view and leaves the layer as it is.
    void Clear();

    // The view of a model object (empty for none).
    std::shared_ptr<eng::Object2D> Find(const KwM::Game::Object& object) const;
    // The view of a heroine or enemy (empty for none).
    std::shared_ptr<eng::Object2D> FindCharactor(const KwM::Game::Charactor& charactor) const;
    void VisitCharactorBars(const std::function<void(const CharactorBar&)>& visit) const;
    size_t Count() const { return views_.size(); }

private:
    LayerField* field_ = nullptr;
    std::map<const KwM::Game::Object*, std::shared_ptr<eng::Object2D>> views_;
    std::map<const KwM::Game::Object*, std::shared_ptr<Charactor>> charactorViews_;
};

}  // namespace Kw::Game
