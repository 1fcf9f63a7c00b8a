#pragma once

#include <cstdint>
#include <memory>

#include "engine/Layer2D.h"
#include "engine/Resources.h"
#include "model/client/AimGuide.h"

namespace KwM::Game {
class Player;
class World;
}  // namespace KwM::Game

namespace Kw::Game {

// The local heroine's markers on the ground: the tile where her trap would go (allowed or refused),
// the range of the trap or of her prepared skill, or else her normal attack's reach.
class FieldMarkers {
public:
    // Loads the marker pictures.
    void Load();
    // Draws the heroine's markers into the layer; `frame` turns and runs the pictures.
    void Draw(eng::Layer2D& layer, KwM::Game::World& world, const KwM::Game::Player& heroine, int32_t frame) const;

private:
    // A shape's origin and direction on the ground.
    struct Placed {
        KwM::Game::AimGuide guide;
        float x = 0.0f;
        float y = 0.0f;
        float facingX = 0.0f;
        float facingY = 0.0f;
    };

    Placed DrawPlacement(eng::Layer2D& layer, KwM::Game::World& world, const KwM::Game::Player& heroine) const;
    void DrawCircle(eng::Layer2D& layer, const Placed& shape, float turn) const;
    void DrawRectangle(eng::Layer2D& layer, const Placed& shape, float turn) const;
    void DrawNormalAttack(eng::Layer2D& layer, const KwM::Game::Player& heroine, float turn) const;
    // A picture running along a quad from its front edge (corners 0 and 1) to its back edge.
    static void DrawBand(eng::Layer2D& layer, const eng::Vector2DF corners[4], float turn,
                         const std::shared_ptr<eng::Texture2D>& texture);

    std::shared_ptr<eng::Texture2D> enabled_;
    std::shared_ptr<eng::Texture2D> disabled_;
    std::shared_ptr<eng::Texture2D> normal_;
    std::shared_ptr<eng::Texture2D> circle_;
    std::shared_ptr<eng::Texture2D> rectangle_;
    std::shared_ptr<eng::Texture2D> band_;
};

}  // namespace Kw::Game
