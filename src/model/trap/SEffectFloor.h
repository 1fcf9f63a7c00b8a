#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "model/server/SEnemy.h"
#include "model/server/STrap.h"

namespace KwM::Trap {

// What the effect floors share on the server: a floor on its own tile that acts on the walking
// enemy-side characters standing there (flyers pass over it), bought for its "_Cost".
class SEffectFloor : public Game::STrap {
public:
    // The floor's own tile.
    static constexpr float kArea = 32.0f;

    // How long each cycle's acting part lasts, for the floors that act over one.
    int32_t activeDuration = 0;

protected:
    explicit SEffectFloor(std::string_view prefix);

    // The walking enemy-side characters on the tile; the units that traps summon only with
    // `withTrapUnits`. The list is the floor's own and holds until the next call.
    const std::vector<Game::SEnemy*>& Walkers(bool withTrapUnits);
    // Within the acting part of the cool phase: 0 <= cool counter <= the active duration.
    bool IsActive() const { return executionTimer >= 0 && executionTimer <= activeDuration; }
    // A new draw of the world's random number: whether it falls below the chance.
    bool Draw(float chance);
    // A hit the server decides, reported to the clients, coming from the floor's owner; `lift` is
    // the upward part of the direction the hit throws its target in.
    void Hit(Game::SCharactor& target, int32_t attack, uint8_t kind, float lift = 0.0f);

private:
    std::vector<Game::SEnemy*> walkers_;
};

}  // namespace KwM::Trap
