#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "model/client/Player.h"
#include "model/server/BulletParameter.h"

namespace KwM::Player {

// The client half of every heroine kind. Its constructor reads the heroine's values and her four
// bullet sets under the kind's prefix ("PlayerTavel" + "_HP", "_Bullet_Sub1" ...), gives the base
// the timing of each attack and the cool-down totals of the normal attack, Sub1 and Sub2. A kind
// adds its aim guides (MarkCircle, MarkRectangle), its kind id and its normal shot (CreateBullet,
// from Set(0)); its skills are the server's, mirrored as rendered bullets.
class ClientHeroine : public Game::Player {
public:
    static constexpr int32_t kSets = 4;  // "_Bullet", "_Bullet_Sub1", "_Bullet_Sub2", "_Bullet_Spell"

    // The bullet set of an attack type (0-3); the normal set for any other.
    const Game::BulletParameter& Set(int32_t type) const;

protected:
    explicit ClientHeroine(std::string_view prefix);

    // The aim guide of a skill as a circle (DistanceForward, Radius of its set).
    void MarkCircle(int32_t type);
    // As a rectangle (DistanceForward, Width, Height; with the offset, DistanceForwardOffset too).
    void MarkRectangle(int32_t type, bool withOffset = false);

private:
    void LoadParameters(std::string_view prefix);

    std::array<Game::BulletParameter, kSets> sets_{};
};

}  // namespace KwM::Player
