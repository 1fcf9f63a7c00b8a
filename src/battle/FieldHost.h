#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/Object2D.h"
#include "engine/Resources.h"

namespace KwM::Game {
class Charactor;
class World;
}  // namespace KwM::Game

namespace Kw::Game {

class Effect;

// What a heroine's or enemy's view shows of its unit's hit points.
struct CharactorBar {
    eng::Vector2DF position;  // the view's screen position
    float barHeight = 0.0f;   // how far above the position the bar stands
    float hp = 0.0f;
    float maxHp = 0.0f;
    bool shown = true;
};

// The scene that shows a field (the battle). The field layer and the game camera read the game
// and the views of its objects through it, so that they need not know the view classes.
class FieldHost {
public:
    virtual ~FieldHost() = default;

    virtual KwM::Game::World* GetFieldWorld() const = 0;
    virtual int32_t GetLocalPlayerNumber() const = 0;
    // The view of a heroine or enemy, or empty when it has none.
    virtual std::shared_ptr<eng::Object2D> FindCharactorView(const KwM::Game::Charactor& charactor) const = 0;
    // Calls `visit` with the bar of every heroine and enemy view.
    virtual void VisitCharactorBars(const std::function<void(const CharactorBar&)>& visit) const = 0;
    // A new effect view of the file that lies on the ground (drawn under the units), to be placed
    // and added by the caller; it disposes itself when it has played out.
    virtual std::shared_ptr<Effect> MakeGroundEffect(const std::u16string& path) const = 0;
};

}  // namespace Kw::Game
